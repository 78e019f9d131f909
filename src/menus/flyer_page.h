#pragma once
// The page "Étlap excelbe" of the menu register: the two-week menu flyer
// (flyer.h). The user picks the first week and the work number, collects
// the lunches into the work tables and writes the flyer as one spreadsheet
// or as a front and a back spreadsheet, and opens what was written. The
// page is a widget of its own; the register places it on its page.
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace menus {

struct FlyerTexts;

class FlyerPage : public QWidget {
    Q_OBJECT
  public:
    // Fills the issuer and telephone fields from the program-wide settings.
    explicit FlyerPage(QWidget* parent = nullptr);
    ~FlyerPage() override;

    QPushButton* BitBtn_hetkeres; // "Melyik hét ? ->"
    QLineEdit* Ed_het;
    QLineEdit* Ed_kezdodatum;
    QLineEdit* Ed_zarodatum;
    QPushButton* BitBtn_munkaszamkeres; // " ? ->"
    QLineEdit* Ed_mszkod;
    QLineEdit* Ed_msznev;
    QPushButton* BitBtn_korcsoport; // "Receptek kigyüjtése"
    QLineEdit* Ed_tulajdonos;
    QLineEdit* Edit_hetolig1;
    QLineEdit* Edit_hetolig2;
    QLineEdit* Ed_rendelesi_hatarido;
    QLineEdit* Ed_telefon1;
    QLineEdit* Ed_telefon2;
    QLineEdit* Edit6;
    QLineEdit* Edit8;
    QLineEdit* Ed_xlsnev;
    QPushButton* BitBtn_etlap_1lapos; // "XLS készítése ( 1 A4 lapra )"
    QPushButton* BitBtn_2lapos;       // "XLS készítése ( 2 A4 lapra )"
    QPushButton* BitBtn_etlap_nezes;  // "Étlap megtekintése"
    QPushButton* BitBtn_1oldal;       // "Étlap oldal"
    QPushButton* BitBtn_2oldal;       // "Táp/alerg. old."
    QLabel* Label13;

    void fillFromSettings();
    void BitBtn_hetkeresClick();
    void BitBtn_munkaszamkeresClick();
    void BitBtn_korcsoportClick();
    void BitBtn_etlap_1laposClick();
    void BitBtn_2laposClick();
    void BitBtn_etlap_nezesClick();
    void BitBtn_1oldalClick();
    void BitBtn_2oldalClick();

    // The folder the files go to (excelbe; tests choose another).
    void setFolder(const QString& folder) { m_folder = folder; }

  private:
    FlyerTexts texts() const;
    QString m_folder;
};

} // namespace menus
