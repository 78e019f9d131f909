#pragma once
// The menu register narrowed to one work number: every menu day, but only
// the lines of the chosen work number (compared on its first three
// characters, by a bound parameter); its modify rewrites those lines only
// and its issue buttons issue those lines only. It has no new-day command:
// its editor has no date to give a new day.
#include "menus/etlapimp.h"
#include "menus/fetlapok.h"
#include "platform/ui/formregistry.h"

class QLineEdit;

class Tetlapimp_egymsz : public Tetlapimp {
    Q_OBJECT
  public:
    explicit Tetlapimp_egymsz(QWidget* parent = nullptr);

    QLineEdit* Ed_mszkod; // the chosen work number
    QLineEdit* Ed_msznev;

    void setWorkNumber(const QString& kod, const QString& nev);
    void gridEnter() override;

  protected:
    bool countsRow(int row) const override;
    void recipePicked() override;

  private:
    QString m_kod;
};

class Tfetlapok_egymsz : public MenuRegisterBase {
    Q_OBJECT
  public:
    explicit Tfetlapok_egymsz(QWidget* parent = nullptr);
    ~Tfetlapok_egymsz() override;

    QPushButton* Btn_mmszkereses; // "Munkaszám ->"
    QLineEdit* DBEdit_mszkod;     // "Munkaszám és megnevezése"
    QLineEdit* DBEdit_msznev;

    void Btn_mmszkeresesClick();
    // The chosen work number (the picker's row); tests set it directly.
    void selectWorkNumber(const QString& kod, const QString& nev);
    QString workNumber() const override;
    void BitBtn3Click() override;

    // The editor of the last modify while it is open (tests answer it).
    Tetlapimp_egymsz* etlapimp_egymsz = nullptr;

  protected:
    void formCreate() override;

  private:
    QString m_kod, m_nev;
};

inline const registry::FormRef<Tfetlapok_egymsz> fetlapok_egymsz{"fetlapok_egymsz"};
