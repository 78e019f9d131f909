#pragma once
// The fixed-grid weekly menu prints (A4 landscape): the layouts of
// fixed_grid.h, one report class for all four. The print asks whether the
// energy is wanted, gathers the week and prepares its report when it is
// made; it is previewed once and freed.
#include "menuprint/fixed_grid.h"
#include "platform/report/report.h"

#include <QDate>
#include <QString>

class QWidget;

namespace menuprint {

// The first day and the work number of a print, as the date dialog gave
// them: the day's text as typed ("2019.06.03") and the work-number box.
struct DayChoice {
    QString dayText;
    QString workNumberBox;
    // A day given by the menu editor, with a work-number code.
    static DayChoice of(const QDate& day, const QString& workNumber);
};

// The menu editor's two four-row prints: the week of the Monday on or
// before `day`, for the work number's code, previewed maximised. False
// when nothing was previewed (the error has been shown).
bool previewTeuWeek(const QDate& day, const QString& workNumber);
bool previewRevWeek(const QDate& day, const QString& workNumber);

} // namespace menuprint

class Tetlapnyomkulsomsz {
  public:
    // Asks " Kell az energiatartalom a listában ?", gathers the week and
    // prepares the report. Lines the grid cannot hold, missing recipes and
    // cells whose text had to be cut are named in one warning. Throws
    // db::DbError (with a Hungarian message) when the menu cannot be read.
    Tetlapnyomkulsomsz(const menuprint::FixedGridMember& member, const menuprint::DayChoice& choice);
    Tetlapnyomkulsomsz(const Tetlapnyomkulsomsz&) = delete;
    Tetlapnyomkulsomsz& operator=(const Tetlapnyomkulsomsz&) = delete;

    report::Report szamlanyomtatas;

    const menuprint::FixedGridMember& member() const { return m_member; }
    const menuprint::GatherWarnings& warnings() const { return m_warnings; }
    const menuprint::FixedGridCells& cells() const { return m_cells; }
    bool energy() const { return m_energy; }

    bool preview(QWidget* parent = nullptr);
    bool print();

  private:
    void gather();
    void build();
    void noteClippedCells();

    const menuprint::FixedGridMember& m_member;
    menuprint::DayChoice m_choice;
    QDate m_from;
    bool m_energy = false;
    QString m_workNumberName;
    QString m_detailDate;
    menuprint::FixedGridCells m_cells;
    menuprint::GatherWarnings m_warnings;
};
