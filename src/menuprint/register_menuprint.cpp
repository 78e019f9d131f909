// Forms and handlers of this subsystem, made known to the shell.
#include "common/launch.h"
#include "common/registry.h"
#include "common/settings.h"
#include "platform/ui/modal.h"
#include "menuprint/etlapnyom_plus.h"
#include "menuprint/etlapnyomkulsomsz.h"
#include "menuprint/etlapnyomkulsomsz_uj.h"

#include <utility>

namespace {

// Week picker: false when cancelled; otherwise the chosen week's first and
// last day go into `hetdatumtol` and `hetdatumig`.
bool weekPicker() {
    const launch::PickResult week = launch::pick(QStringLiteral("hetek"));
    if (!week.chosen) return false;
    session::current().hetdatumtol = week.text(QStringLiteral("cdatumtol"));
    session::current().hetdatumig = week.text(QStringLiteral("cdatumig"));
    return true;
}

// One print class per layout, so that the launch pattern can make it.
template <size_t I> class NewStyleLayout : public Tetlapnyomkulsomsz_uj {
  public:
    NewStyleLayout()
        : Tetlapnyomkulsomsz_uj(menuprint::newStyleMembers().at(I), menuprint::WeekChoice::current()) {}
};

constexpr size_t kNewStyleLayouts = 9;

template <size_t... I> void registerNewStyle(std::index_sequence<I...>) {
    (registry::addLauncher(menuprint::newStyleMembers().at(I).handler,
                           [] {
                               if (!weekPicker()) return;
                               launch::reportPreview<NewStyleLayout<I>>({});
                           }),
     ...);
}

// A fixed-grid layout as a print class of its own, for the same reason.
template <size_t I> class FixedGridLayout : public Tetlapnyomkulsomsz {
  public:
    FixedGridLayout()
        : Tetlapnyomkulsomsz(menuprint::fixedGridMembers().at(I), menuprint::DayChoice::current()) {}
};

constexpr size_t kFixedGridLayouts = 4;

template <size_t... I> void registerFixedGrid(std::index_sequence<I...>) {
    // The menu editor's layouts have no handler of the main window.
    (
        [] {
            const QString handler = menuprint::fixedGridMembers().at(I).handler;
            if (handler.isEmpty()) return;
            registry::addLauncher(handler, [] {
                if (!launch::dayDialog()) return;
                launch::reportPreview<FixedGridLayout<I>>({});
            });
        }(),
        ...);
}

class WeeklyChCal : public Tetlapnyom_plus {
  public:
    WeeklyChCal() : Tetlapnyom_plus(menuprint::DayChoice::current()) {}
};

} // namespace

void registerMenuprintForms() {
    Q_ASSERT(menuprint::newStyleMembers().size() == kNewStyleLayouts);
    registerNewStyle(std::make_index_sequence<kNewStyleLayouts>());
    Q_ASSERT(menuprint::fixedGridMembers().size() == kFixedGridLayouts);
    registerFixedGrid(std::make_index_sequence<kFixedGridLayouts>());
    registry::addLauncher(QStringLiteral("N24AHetitlapCHsCAL1Click"), [] {
        if (!launch::dayDialog()) return;
        launch::status(QStringLiteral("Napi étlap receptura alapján"));
        WeeklyChCal print;
        // A week with nothing to show says why rather than print an empty page.
        if (const QString why = print.nothingToPrint(); !why.isEmpty()) {
            ui::showMessage(why);
            return;
        }
        launch::ReportOffer offer(nullptr);
        print.preview();
    });
}
