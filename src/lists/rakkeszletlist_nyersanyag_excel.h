#pragma once
// The raw-material need of a date range as a spreadsheet: the need by
// article and day (collected as for the need-by-day list) goes into a text
// grid in three steps ("Fejsor generálás", "Adattöltés", "Ird ki excelbe")
// and the grid is written as a new workbook. The portrait form writes one
// row per article and day with the article's total; the landscape form one
// row per article with a column per day of the range, the order quantity,
// stock, last purchase price, supplier, value and last receipt.
#include "lists/napikiadaslistaelokalk_naponta.h"
#include "platform/sheet/workbook.h"
#include "platform/ui/form.h"

#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace needsheet {

// Rows of cells: the grid shows their texts, the workbook stores their
// numbers and dates with the format they show with.
using Grid = std::vector<std::vector<sheet::Cell>>;

// Portrait: the header row, and the rows of the articles (each article's
// days, then its total row).
QStringList portraitHeader();
Grid portraitRows(const std::vector<precalc::DayNeed>& rows);

// Landscape: the day columns run from `from` over the whole range.
int dayColumns(const QDate& from, const QDate& to);
Grid landscapeHeader(const QDate& from, const QDate& to, const QString& fromText, const QString& toText);
// One row per article, with what the article master, the suppliers and the
// receipts say of it.
Grid landscapeRows(db::Connection& conn, const std::vector<precalc::DayNeed>& rows, const QDate& from,
                   const QDate& to);

// Writes the rows (until the first empty one) into a new workbook, numbers
// and dates as values, with the given column widths (1/256 character, by
// column from 1).
// The folder is made; an existing file is replaced only when the user says
// so; a failed save is reported with the path and the reason. Returns the
// path written, or "" when nothing was written.
QString writeSheet(const Grid& rows, const QString& typedName,
                   const std::vector<std::pair<int, int>>& widths);

} // namespace needsheet

class NeedSheetForm : public ui::Form {
    Q_OBJECT
  public:
    QLabel* Label1; // "A készítendő excel tábla neve ( nev.xls  )"
    QLineEdit* ed_excelnev;
    QCheckBox* kell_nezni;
    QPushButton* BitBtn1; // "Fejsor generálás"
    QPushButton* BitBtn2; // "Adattöltés"
    QPushButton* BitBtn3; // "Ird ki excelbe"
    QPushButton* BitBtn8; // "Kilépés"
    QLabel* Label2;
    QTableWidget* StringGrid1;

    void BitBtn1Click();
    void BitBtn2Click();
    // Returns the path written ("" when nothing was).
    QString BitBtn3Click();

    const precalc::NeedByDay& need() const { return m_need; }

  protected:
    NeedSheetForm(bool landscape, const QDate& from, const QDate& to, const QString& fromText,
                  const QString& toText, QWidget* parent);
    void formCreate() override;

  private:
    void putRows(int firstRow, const needsheet::Grid& rows);
    needsheet::Grid gridRows() const;

    bool m_landscape;
    QDate m_from, m_to;
    QString m_fromText, m_toText;
    precalc::NeedByDay m_need;
    bool m_filled = false; // the portrait fill has walked the collection to its end
};

// "2.9.3"
class Trakkeszletlist_nyersanyag_excel : public NeedSheetForm {
    Q_OBJECT
  public:
    Trakkeszletlist_nyersanyag_excel(const QDate& from, const QDate& to, const QString& fromText,
                                     const QString& toText, QWidget* parent = nullptr);
};

// "2.9.4"
class Trakkeszletlist_nyersanyag_excel_fekvo : public NeedSheetForm {
    Q_OBJECT
  public:
    Trakkeszletlist_nyersanyag_excel_fekvo(const QDate& from, const QDate& to, const QString& fromText,
                                           const QString& toText, QWidget* parent = nullptr);
};
