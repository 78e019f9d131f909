// Forms and handlers of this subsystem, made known to the shell.
#include "app/launch.h"
#include "app/registry.h"
#include "app/settings.h"
#include "menuprint/etlapnyomkulsomsz_uj.h"

#include <utility>

namespace {

// Week picker: false when cancelled; otherwise the chosen week's first and
// last day go into `hetdatumtol` and `hetdatumig`.
bool weekPicker() {
    const launch::PickResult week = launch::pick(QStringLiteral("hetek"));
    if (!week.chosen) return false;
    ufooldal::hetdatumtol = week.text(QStringLiteral("cdatumtol"));
    ufooldal::hetdatumig = week.text(QStringLiteral("cdatumig"));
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

} // namespace

void registerMenuprintForms() {
    Q_ASSERT(menuprint::newStyleMembers().size() == kNewStyleLayouts);
    registerNewStyle(std::make_index_sequence<kNewStyleLayouts>());
}
