#pragma once
// The weeks of a year: the picker of the weekly menu prints, with the work
// number to print beside it. The week dates are computed for the year box.
#include "master/codetable.h"
#include "platform/ui/formregistry.h"

class Thetek : public TCodeTable {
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

  protected:
    void prepareTable() override;
    void formCreate() override;

  private:
    bool weekChosenOk();
};

inline const registry::FormRef<Thetek> hetek{"hetek"};
