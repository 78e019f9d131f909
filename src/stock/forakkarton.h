#pragma once
// The stock card "Anyagkarton": every movement of one article in time order
// with the running balance and average price, the opening and the totals
// of a date range, views of the incoming or outgoing movements or of one
// partner, and its print. In program mode a maintenance panel changes a
// line's quantity through the document's posting.
#include "platform/db/memtable.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/form.h"
#include "platform/ui/formregistry.h"
#include "stock/stock_card.h"

#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

class QVBoxLayout;
class TGradPan;

class TForakkarton : public ui::Form {
    Q_OBJECT
  public:
    struct Request {
        QString cikkszam, nev; // the article chosen in the article picker
        QDate from, to;        // the range dialog's dates
        QString fromText, toText;
        int year = 0; // `aktualisev`: the opening stock is dated 1 January of it
    };
    explicit TForakkarton(const Request& request, QWidget* parent = nullptr);
    ~TForakkarton() override;

    TGradPan* GradPan1; // background
    TGradPan* GradPan2; // the article and its quantities
    TGradPan* GradPan3; // the view buttons
    QLineEdit* mcikkszam;
    QLabel* cikknev;
    QLabel* nyitokeszlet;
    QLabel* bevetelezve;
    QLabel* kiadva;
    QLabel* szamitott;
    QFrame* raktarbox; // "Raktár készlet"
    QLabel* raktarkeszlet;
    QTabWidget* PageControl1;
    ui::DBGrid* DBGrid1;  // "Készlet karton"
    ui::DBGrid* DBGrid2;  // "Érték karton"
    ui::DBGrid* DBGrid3;  // "Elemző karton"
    QPushButton* BitBtn1; // "Csak a bevételek láthatóak"
    QPushButton* BitBtn2; // "Csak a kiadások láthatóak"
    QPushButton* BitBtn3; // "Egy vevő -beszállító forgalma"
    QPushButton* BitBtn4; // "Teljes forgalom látható"
    QPushButton* BitBtn5; // "Nyomtat"
    QPushButton* BitBtn8; // "Kilépés"
    // Maintenance panel (program mode).
    QFrame* karbantartas;
    QPushButton* nullazo; // "0 ->"
    ui::DBEdit* mennyiseg;
    ui::DBNavigator* DBNavigator1;
    QPushButton* Bizonylatba;
    QPushButton* Honapnullazo; // "Hónap kiad. -> 0"

    db::MemTable* forg100; // the movements

    QString forgszuro;              // "", "be_keszlet", "ki_keszlet" or "egyugyfel"
    QString partnerKod, partnerNev; // the partner of "egyugyfel"

    const Request& request() const { return m_request; }
    const stock::CardBalance& balance() const { return m_balance; }

    // --- handlers
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn8Click();
    void nullazoClick();
    void BizonylatbaClick();
    void HonapnullazoClick();
    // Writes the current row back into its document; true when written.
    bool writeBack(bool quiet = false, QString* failure = nullptr);

  protected:
    void formCreate() override;
    void formShow() override;
    void formClose(CloseAction& action) override;

  private:
    void buildWindow();
    void buildFigures(QVBoxLayout* body);
    void buildCards(QVBoxLayout* body);
    void buildMaintenance(QVBoxLayout* body);
    void buildButtons(QVBoxLayout* body);
    void fillMovements();
    void showBalances();
    void applyView(const QString& mode);
    void showStock();
    Request m_request;
    stock::Card m_card;
    stock::CardBalance m_balance;
    bool m_balanced = false;
};

inline const registry::FormRef<TForakkarton> Forakkarton{"Forakkarton"};
