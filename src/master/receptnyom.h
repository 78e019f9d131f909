#pragma once
// The recipe sheet: one recipe with its lines, its values per portion, shelf
// life, allergens and additives (A4 portrait). Made for each print from the
// browser's current head and its lines, and freed afterwards.
#include "platform/db/dataset.h"
#include "platform/report/report.h"

class QWidget;

class Treceptnyom {
  public:
    Treceptnyom(db::DataSet& head, db::DataSet& lines);
    Treceptnyom(const Treceptnyom&) = delete;
    Treceptnyom& operator=(const Treceptnyom&) = delete;

    report::Report szamlanyomtatas;

    // Prepares the report once and shows it maximised through the modal seam.
    bool preview(QWidget* parent = nullptr);
    // Prepares the report once and prints it on the application's printer.
    bool print();

  private:
    void build();
    db::DataSet& m_head;
    db::DataSet& m_lines;
    QHash<QString, QString> m_allergenNames;
    QStringList m_allergenCodes; // the head's, and past a full head the lines' too
};
