#pragma once
// The delivery note ("Árukísérő jegy") of one delivery document, in the two
// members of its form: the second version prints "Sorszáma: " + the closing
// number, the first version "Sorszáma: 20" + the document number.
#include "lists/deliveries/delivery_docs.h"
#include "platform/db/memtable.h"
#include "platform/report/report.h"

#include <memory>

class QWidget;

namespace deliveries {

class DeliveryNote {
  public:
    // The head (with the place's name `VEVONEV` and address `VEVOCIM`) and its lines.
    DeliveryNote(Version version, const Row& head, const std::vector<Row>& lines);
    ~DeliveryNote();
    DeliveryNote(const DeliveryNote&) = delete;
    DeliveryNote& operator=(const DeliveryNote&) = delete;

    QString caption() const;
    QString numberLine() const;
    report::Report& report() { return m_report; }

    bool preview(QWidget* parent = nullptr);
    bool print();

  private:
    void build();
    Version m_version;
    Row m_head;
    db::MemTable m_lines;
    report::Report m_report;
};

// The head with the place's name and street address looked up by `AVKOD`.
Row headWithPlace(db::Connection& conn, const Row& head);

} // namespace deliveries
