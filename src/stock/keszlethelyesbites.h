#pragma once
// The correction browser "Raktári készlet helyesbítése növekvő sorrendben":
// stock corrections of the movement kinds, made and changed through the
// line editor keszletjavimp and printed by keszlethelyesbitesnyom. There is
// no deletion, reversal or closing here: the month closing closes them.
#include "platform/ui/formregistry.h"
#include "stock/document_forms.h"

class Tkeszlethelyesbites : public stock::DocumentBrowser {
    Q_OBJECT
  public:
    explicit Tkeszlethelyesbites(QWidget* parent = nullptr);
    ~Tkeszlethelyesbites() override;

    db::Table* ugyfelek;  // the movement kinds (belsomozgasok), for the kind's name
    QPushButton* BitBtn9; // "Új"
    QPushButton* BitBtn7; // "Javít"
    QPushButton* BitBtn3; // "Milyen ?"
    QPushButton* BitBtn4; // "Nyomtat"

    void ujBizonylat() override;
    void javitas() override;
    void nyomtatas() override;
    void milyen();

  protected:
    void formCreate() override;

  private:
    void buildWindow();
};

inline const registry::FormRef<Tkeszlethelyesbites> keszlethelyesbites{"keszlethelyesbites"};
