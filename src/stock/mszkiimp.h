#pragma once
// The issue line editor "Munkaszámra történő anyagkiadás tételei": the head
// of one issue document (work number, date, portions, norm, recipe) and its
// lines. Lines are priced at the article's average price; a quantity over
// the main store's stock is warned about, quantities are rounded to the
// article's issue unit while the rounding box is ticked, lines can be
// filled from a recipe, and the totals (BBTmennyiClick) give every line its
// nutrients net of waste and the head its sums and the recipe's allergens.
#include "platform/ui/dbdateedit.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/formregistry.h"
#include "stock/document_forms.h"
#include "stock/issue_rules.h"

#include <QCheckBox>
#include <QLineEdit>

class TGradPan;

class Tmszkiimp : public stock::LineEditor {
    Q_OBJECT
  public:
    // Grid positions of the issue lines.
    enum IssuePos {
        IPosKod = 0,
        IPosSsz = 1,
        IPosCikkszam = 2,
        IPosNev = 3,
        IPosKeszlet = 4,
        IPosMegyseg = 5,
        IPosEgysegar = 6,
        IPosErtek = 7,
        IPosSzazalek = 8
    };

    explicit Tmszkiimp(QWidget* parent = nullptr);
    ~Tmszkiimp() override;

    TGradPan* GradPan1;              // the head's panel
    TGradPan* GradPan2;              // the lines' panel
    QLineEdit* Edmszkod;             // work number
    QLineEdit* Edmsznev;             // its name; entering it opens the work-number picker
    QPushButton* BI_GradientButton1; // "&Munkaszámok ->"
    ui::DBDateEdit* DBEdatum;        // "Kiállitás dátuma"
    ui::DBEdit* DBEadagszam;         // "Adagszám"
    ui::DBEdit* DBEnorma;            // "Normadij"
    ui::DBEdit* DBEbizszam;          // "Bizszám"
    ui::DBEdit* DBEmegjegyzes;       // "Megjegyzés"
    ui::DBEdit* DBErecept;           // "Darabjegyzék és megnevezése": code
    ui::DBEdit* DBEreceptnev;        // and name
    QPushButton* Button1;            // "Darabjegyzék ->"
    QLineEdit* Edkiadhato;           // "Utolsó kiadható mennyiség"
    QCheckBox* Chk_kell_kerekiteni;
    QPushButton* BitBtrendben; // "&OK"

    void mennyi() override { BBTmennyiClick(); }
    // The totals: every row's nutrients, KOD, the head's sums and allergens.
    void BBTmennyiClick();
    // Work-number choice ("&Munkaszámok ->", entering the name box).
    void munkaszamValasztas(const QString& seed = QString());
    // "Darabjegyzék ->": the recipe's lines into the empty rows.
    void Button1Click();

  protected:
    int settleCell(int pos) override;
    int quantityColumn() const override { return IPosKeszlet; }
    bool kindChecksPass() override;
    void opened() override;
    void loadedRow(db::DataSet& row) override;
    void paddedRow(db::DataSet& row) override;
    void formShow() override;

  private:
    void buildWindow();
    void buildHead();    // the head's panel: work number, date, portions, norm, recipe
    void buildLines();   // the lines' grid on its panel
    void buildButtons(); // the buttons and the total
    void showWorkNumber();
    int articleEntered(); // the position the cursor goes to
    void showAvailable(double stock);
    // The articles of the work rows' codes, as the open month has them.
    stock::issue::Articles lineArticles() const;

    db::DataSet* m_bound = nullptr;
};

inline const registry::FormRef<Tmszkiimp> mszkiimp{"mszkiimp"};
