#pragma once
// The daily summed issue "Anyagkiadás munkaszámra napi összesitése": one
// summary document a day with the day's issued quantity of every article.
// A day is corrected in the editor Tmszkiimp_ossz (the corrections go into
// the day's issue lines too), recollected from the day's documents,
// valued, printed; the stock follows a correction when "A változások
// érvényesítése a raktári készletben. " regenerates it.
#include "platform/ui/formregistry.h"
#include "stock/document_forms.h"

class Tfmunkaszamra_kia_ossz : public stock::DocumentBrowser {
    Q_OBJECT
  public:
    explicit Tfmunkaszamra_kia_ossz(QWidget* parent = nullptr);
    ~Tfmunkaszamra_kia_ossz() override;

    QPushButton* BitBtn7; // "Javít"
    QPushButton* Button1; // "Gyüjtsd ki ujra"
    QPushButton* Button2; // "Számold át"
    QPushButton* Button3; // "A változások érvényesítése a raktári készletben. "
    QPushButton* BitBtn4; // "Nyomtat"
    QPushButton* BitBtn3; // "Milyen ?"

    void ujBizonylat() override {} // a summary is made by the issues only
    void javitas() override;       // "Javít": the day's correction
    void nyomtatas() override;     // "Nyomtat"
    void milyen();                 // "Milyen ?"
    void gyujtsdKiUjra();          // "Gyüjtsd ki ujra"
    void szamoldAt();              // "Számold át"
    void ervenyesites();           // the stock regenerated

  protected:
    void formCreate() override;

  private:
    void buildWindow();
};

inline const registry::FormRef<Tfmunkaszamra_kia_ossz> fmunkaszamra_kia_ossz{"fmunkaszamra_kia_ossz"};
