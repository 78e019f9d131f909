#pragma once
// The small code-and-name dialogs of the code tables, declared as data: two
// edits bound to the owner form's table (so typed text goes straight into
// the row and is limited to the column width) and a closing button. The
// owner binds the dialog to its table before showing it.
#include "platform/db/dataset.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/form.h"
#include "platform/ui/formregistry.h"

#include <QLabel>
#include <QPushButton>

struct CodeEditSpec {
    QString name;            // registry name: "korinsmod"
    bool registered = false; // created into the registry under its name (the start set)
    QString caption;         // empty: none
    QString codeLabel, nameLabel;
    QString buttonCaption;
    // Enter in edkod moves to ednev, Enter in ednev to the closing button.
    bool enterWalk = false;
    QString keyField = QStringLiteral("KOD"), nameField = QStringLiteral("NEV");
};

class TCodeEditDialog : public ui::Form {
    Q_OBJECT
  public:
    explicit TCodeEditDialog(CodeEditSpec spec, QWidget* parent = nullptr);
    ~TCodeEditDialog() override;

    const CodeEditSpec& spec() const { return m_spec; }
    void bind(db::DataSet* table);
    // Which edit gets the focus when the dialog becomes active: the code on
    // insert, the name on modify.
    void setFocusOnCode(bool on) { m_focusCode = on; }
    // Whether the dialog has been placed by its owner once.
    bool wasPlaced() const { return m_placed; }
    void placeAt(const QPoint& topLeft);

    QLabel* Label1;
    QLabel* Label2;
    ui::DBEdit* edkod;
    ui::DBEdit* ednev;
    QPushButton* BitBtn1; // the closing button

  protected:
    void formActivate() override;
    // The dialog has no cancel: whichever way it closes, its owner stores
    // the row typed into (or gives back a refused code to be put right).
    bool formCloseQuery() override { return true; }

  private:
    CodeEditSpec m_spec;
    bool m_focusCode = false;
    bool m_placed = false;
};

// The start-set dialogs of the code tables (the allergen dialog is created
// for each use by its owner).
inline const registry::FormRef<TCodeEditDialog> korinsmod{"korinsmod"};
inline const registry::FormRef<TCodeEditDialog> tipinsmod{"tipinsmod"};
inline const registry::FormRef<TCodeEditDialog> aginsmod{"aginsmod"};
inline const registry::FormRef<TCodeEditDialog> tipinsmod_adag{"tipinsmod_adag"};
inline const registry::FormRef<TCodeEditDialog> ebetuinsmod{"ebetuinsmod"};
using Tkorinsmod = TCodeEditDialog;
using Ttipinsmod = TCodeEditDialog;
using Taginsmod = TCodeEditDialog;
using Ttipinsmod_adag = TCodeEditDialog;
using Ttipinsmod_alergia = TCodeEditDialog;
using Tebetuinsmod = TCodeEditDialog;
