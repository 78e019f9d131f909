// Forms and handlers of this subsystem, made known to the shell.
#include "common/launch.h"
#include "common/registry.h"
#include "master/hetek.h"
#include "platform/ui/modal.h"
#include "menuprint/etlapnyom_plus.h"
#include "menuprint/etlapnyomkulsomsz.h"
#include "menuprint/etlapnyomkulsomsz_uj.h"

#include <optional>
#include <utility>

namespace {

// Week picker: nothing when cancelled; otherwise the chosen week's first and
// last day and the picker's work-number box.
std::optional<menuprint::WeekChoice> weekPicker() {
    const std::optional<WeekValue> week = weeks::pickWeek();
    if (!week) return std::nullopt;
    return menuprint::WeekChoice{week->fromText, week->toText, week->workNumberBox};
}

// The day dialog's day and work number; nothing when no day was entered.
std::optional<menuprint::DayChoice> dayChoice() {
    const std::optional<DayValue> day = launch::dayDialog();
    if (!day) return std::nullopt;
    return menuprint::DayChoice{day->dayText, day->workNumber};
}

// A print made for the choice and previewed maximised, then freed.
template <class T, class... A> void previewPrint(A&&... args) {
    T print(std::forward<A>(args)...);
    launch::ReportOffer offer(nullptr);
    print.preview();
}

void registerNewStyle() {
    for (const menuprint::NewStyleMember& m : menuprint::newStyleMembers())
        registry::addLauncher(m.handler, [&m] {
            if (const auto week = weekPicker()) previewPrint<Tetlapnyomkulsomsz_uj>(m, *week);
        });
}

void registerFixedGrid() {
    // The menu editor's layouts have no handler of the main window.
    for (const menuprint::FixedGridMember& m : menuprint::fixedGridMembers()) {
        if (m.handler.isEmpty()) continue;
        registry::addLauncher(m.handler, [&m] {
            if (const auto day = dayChoice()) previewPrint<Tetlapnyomkulsomsz>(m, *day);
        });
    }
}

} // namespace

void registerMenuprintForms() {
    registerNewStyle();
    registerFixedGrid();
    registry::addLauncher(QStringLiteral("N24AHetitlapCHsCAL1Click"), [] {
        const auto day = dayChoice();
        if (!day) return;
        launch::status(QStringLiteral("Napi étlap receptura alapján"));
        Tetlapnyom_plus print(*day);
        // A week with nothing to show says why rather than print an empty page.
        if (const QString why = print.nothingToPrint(); !why.isEmpty()) {
            ui::showMessage(why);
            return;
        }
        launch::ReportOffer offer(nullptr);
        print.preview();
    });
}
