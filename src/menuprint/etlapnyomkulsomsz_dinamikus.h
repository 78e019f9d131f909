#pragma once
// The dynamic weekly menu prints (A4 landscape): the fourteen layouts of
// dynamic_grid.h, one report class for all. The print gathers the week of
// the menu editor's choice into its cell accumulator and prepares its
// report when it is made; it is previewed once and freed. Nothing is
// written.
#include "common/allergen_names.h"
#include "menuprint/dynamic_grid.h"
#include "common/print_options.h"
#include "platform/report/report.h"

#include <QDate>
#include <QString>

#include <vector>

class QWidget;

namespace menuprint {

// The menu editor's dynamic print of the options' week: the layout that
// the selection gives for the ticked meals and the day choice, plain or
// with allergens, previewed maximised. False when nothing was previewed
// (a meal count outside 3–5, or an error that has been shown).
bool previewDynamicWeek(const menus::PrintOptions& options, bool allergens, QWidget* parent = nullptr);

} // namespace menuprint

class Tetlapnyomkulsomsz_dinamikus {
  public:
    // Gathers the week of the Monday on or before the options' date (the
    // lines of the work numbers that share its first three characters) and
    // prepares the report. Lines of an unknown meal, missing recipes,
    // unknown allergen codes, a missing logo and cells whose dish names had
    // to be cut are named in one warning. Throws db::DbError (with a
    // Hungarian message) when the menu cannot be read. `workDir` holds
    // "logo.jpg" ("" = the working directory).
    Tetlapnyomkulsomsz_dinamikus(const menuprint::DynamicMember& member, const menus::PrintOptions& options,
                                 const QString& workDir = QString());
    Tetlapnyomkulsomsz_dinamikus(const Tetlapnyomkulsomsz_dinamikus&) = delete;
    Tetlapnyomkulsomsz_dinamikus& operator=(const Tetlapnyomkulsomsz_dinamikus&) = delete;

    report::Report szamlanyomtatas;

    const menuprint::DynamicMember& member() const { return m_member; }
    const menuprint::GatherWarnings& warnings() const { return m_warnings; }
    const menus::MenuCellAccumulator& cells() const { return m_cells; }
    // `menuk`, `cmenuk`: the meal code and caption of each printed row.
    const std::vector<int>& menuk() const { return m_menuk; }
    const QStringList& cmenuk() const { return m_cmenuk; }
    QDate monday() const { return m_monday; }

    bool preview(QWidget* parent = nullptr);
    bool print();

    static const QString kCutHeading, kLogoHeading;

  private:
    void gather();
    void build();
    void noteCutCells();

    const menuprint::DynamicMember& m_member;
    menus::PrintOptions m_options;
    QString m_workDir;
    QDate m_monday;
    QString m_workNumberName;
    QString m_detailDate;
    std::vector<int> m_menuk;
    QStringList m_cmenuk;
    menus::MenuCellAccumulator m_cells;
    menuprint::AllergenNames m_names;
    menuprint::GatherWarnings m_warnings;
};
