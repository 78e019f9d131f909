#pragma once
// "Heti étlap készítése ( fekvő  elrendezésű )": writes one work number's
// week as the landscape spreadsheet of its layout (week_sheet.h) and opens
// it or says that it is ready. The day menu editor makes it with the week,
// the meals and the layout chosen on its print panel.
#include "menuprint/cell_accumulator.h"
#include "menus/week_sheet.h"
#include "platform/ui/form.h"
#include "platform/ui/formregistry.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class Tetlapnyomtatas_excel_fekvo : public ui::Form {
    Q_OBJECT
  public:
    explicit Tetlapnyomtatas_excel_fekvo(const menus::WeekSheetRequest& request, QWidget* parent = nullptr);
    ~Tetlapnyomtatas_excel_fekvo() override;

    QLabel* Label1;
    QLineEdit* ed_excelnev; // the name the file is written under (shown only)
    QCheckBox* kell_nezni;  // "Exel tábla megtekintése elkészítés után"
    QPushButton* BitBtn1;   // "Ird ki excelbe"
    QPushButton* BitBtn8;   // "Kilépés"

    // The run; the outcome of the last one.
    void BitBtn1Click();
    void BitBtn8Click();
    const menus::SheetResult& result() const { return m_result; }
    const menus::MenuCellAccumulator& cells() const { return m_cells; }

  protected:
    void formCreate() override;

  private:
    menus::WeekSheetRequest m_request;
    menus::MenuCellAccumulator m_cells;
    menus::SheetResult m_result;
};

inline const registry::FormRef<Tetlapnyomtatas_excel_fekvo> etlapnyomtatas_excel_fekvo{
    "etlapnyomtatas_excel_fekvo"};
