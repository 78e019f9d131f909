#pragma once
// Employees who may log in: the employee table with its own edit panel for
// new and changed employees (name, password twice, reminder, boss right).
#include "master/codetable.h"
#include "platform/ui/dbcheckbox.h"
#include "platform/ui/formregistry.h"

class TFdolgozok : public TCodeTable {
    Q_OBJECT
  public:
    explicit TFdolgozok(QWidget* parent = nullptr);
    ~TFdolgozok() override;

    // The edit panel.
    QFrame* dolgozokimp;
    ui::DBEdit* dbanev;
    QLineEdit* edjelszo1;
    QLineEdit* edjelszo2;
    ui::DBEdit* dbemlekezteto;
    ui::DBCheckBox* dbfonok;
    QPushButton* Btn_munkaszam;
    ui::DBEdit* dbmunkaszam; // the chosen work number, read-only
    QPushButton* BitBtn_ok;
    QPushButton* BitBtn_megse;

    void insertRow() override;
    void modifyRow() override;
    // "&OK" of the panel: the password when both edits agree, then the row is stored.
    void panelOk();
    // "Mégse" of the panel: the row's changes are dropped.
    void panelCancel();
    // Enter in the name edits: on to the next edit of the panel, which stays open.
    void panelLeave();
    // Esc in the panel's edits: the panel closes, after "Elveti a dolgozó
    // módosításait?" when something was typed there ("Nem" keeps it).
    void panelEscape();
    // The form's own ways out with the panel open: "OK" and Enter store what
    // was typed as the panel's "&OK" does (a refusal keeps the form), "Mégse"
    // and Esc ask before they drop it.
    void okExit() override;
    void returnExit() override;
    void cancelExit() override;
    // The employee's work number from the work-number picker.
    void munkaszamValasztas();

  protected:
    void formCreate() override;
    void formClose(CloseAction& action) override;
    bool formCloseQuery() override;
    void prepareTable() override;
    void activate() override;
    void formDeactivate() override;

  private:
    void openPanel(bool inserting);
    void closePanel();
    // Something was typed into the open panel since it opened.
    bool panelTyped() const;
    // Settles the open panel before the form goes: stores it or asks before
    // it drops what was typed. False keeps the form open.
    bool panelSettled(bool store);
    bool m_panelStoring = false; // the panel's "&OK" is storing its row
    QString m_panelPassword;     // the password the panel opened with
};

inline const registry::FormRef<TFdolgozok> Fdolgozok{"Fdolgozok"};
