#pragma once
// The weeks of a year: the picker of the weekly menu prints, with the work
// number to print beside it. The week dates are computed for the year box.
#include "common/dialog_values.h"
#include "master/codetable.h"
#include "platform/ui/formregistry.h"

#include <optional>

// The week chosen: its Monday and Sunday as short date texts
// ("2019.06.03.") and the work-number box ("001 Óvoda").
struct WeekValue {
    QString fromText, toText;
    QString workNumberBox;
    bool operator==(const WeekValue&) const = default;
};

class Thetek : public TCodeTable, public paramdialog::ValueDialog<WeekValue> {
    Q_OBJECT
  public:
    explicit Thetek(QWidget* parent = nullptr);
    ~Thetek() override;

    QComboBox* aktev;       // "Vizsgált év"
    QLineEdit* mkorcsoport; // work number: three characters, a blank, its name
    QPushButton* Button2;   // ">": the work-number picker

    void Button2Click();
    // Leaving the year box: the dates of the new year, from the first week.
    void aktevExit();
    // A week the year in the box does not have ("53 hét" of a 52-week year)
    // cannot be chosen: it has no dates.
    void okExit() override;
    void returnExit() override;

    // The current week and the box.
    WeekValue value() const override;
    // The week whose Monday is `fromText` (the year box follows its year) and the box.
    void setValue(const WeekValue& v) override;
    void confirm() override;

  protected:
    void prepareTable() override;
    void formCreate() override;

  private:
    bool weekChosenOk();
};

inline const registry::FormRef<Thetek> hetek{"hetek"};

namespace weeks {
// Shows the week picker (`seed` put into its search first): the chosen week,
// nothing when cancelled. The box reads empty where no week form is open.
std::optional<WeekValue> pickWeek(const QString& seed = QString());
} // namespace weeks
