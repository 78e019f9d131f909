#pragma once
// Full-page dialog of one partner, bound to the partner form's row: the
// owner puts the row into insert or edit state, the dialog stores it ("OK")
// or drops the changes ("Mégse"; Esc after "Elveti az ügyfél
// módosításait?" when something was typed).
#include "platform/db/dataset.h"
#include "platform/ui/dbcombobox.h"
#include "platform/ui/dbdateedit.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/form.h"
#include "platform/ui/formregistry.h"

#include <QHash>
#include <QPushButton>

class TFbevelaimp : public ui::Form {
    Q_OBJECT
  public:
    explicit TFbevelaimp(QWidget* parent = nullptr);
    ~TFbevelaimp() override;

    // Binds every control to the table (the partner form does it before showing).
    void bind(db::DataSet* table);
    db::DataSet* table() const { return m_table; }

    // The bound control of a column ("NEV1"), or nullptr.
    QWidget* control(const QString& field) const { return m_controls.value(field.toUpper()); }
    ui::DBEdit* edit(const QString& field) const;

    ui::DBMemo* DBMemo1;              // INFORMACIO
    QPushButton* Btn_varos = nullptr; // ">" beside the postcode
    QPushButton* BitBtn1;             // "&OK"
    QPushButton* BitBtn2;             // "Mégse"

    void okClick();
    // "Mégse": the changes are dropped (Esc: after the close's question).
    void cancelClick();
    // The city picker: postcode and town from the chosen city.
    void varosValasztas();

  protected:
    void formActivate() override;
    void formClose(CloseAction& action) override;

  private:
    db::DataSet* m_table = nullptr;
    QHash<QString, QWidget*> m_controls;
    bool m_stored = false;
};

inline const registry::FormRef<TFbevelaimp> Fbevelaimp{"Fbevelaimp"};
