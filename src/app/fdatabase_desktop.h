#pragma once
// The table browser: any table of the database, chosen from its list, in an
// editable grid, ordered by columns of that table. A text longer than its
// column is refused, and a code column that the program's own form keeps
// unique stays unique here.
#include "app/table_codes.h"
#include "platform/db/table.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/form.h"
#include "platform/ui/formregistry.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

class TFdatabase_desktop : public ui::Form {
    Q_OBJECT
  public:
    explicit TFdatabase_desktop(QWidget* parent = nullptr);
    ~TFdatabase_desktop() override;

    QLabel* Label1;             // "Adattábla neve"
    QComboBox* cmb_tabla;       // the tables of the database
    QPushButton* Btn_megnyitas; // "Megnyitás"
    QLabel* Label2;             // "Rendezettség beállítása"
    QComboBox* cmb_rendezes;    // columns of the open table, ";" between several
    QPushButton* Btn_beallitas; // "Beállítás"
    ui::DBGrid* DBGrid1;
    ui::DBNavigator* DBNavigator1;
    QPushButton* Btn_kilepes; // "Kilépés"
    db::Table* Table1;

    // Opens the chosen table; a row in edit of the open one is stored first.
    void MegnyitasClick();
    void BeallitasClick();

  protected:
    void formCreate() override;
    // "Kilépés" and the close box post a row still in edit, as a scroll
    // would; a row the table refuses keeps the form open with its message.
    void formClose(CloseAction& action) override;

  private:
    // Refuses the row's code as the table's own form would (a DbError).
    void checkCode(db::DataSet& rows);
    QStringList m_columns;
    std::optional<maintenance::UniqueCode> m_code;
    QString m_codeAtEdit;
};

inline const registry::FormRef<TFdatabase_desktop> Fdatabase_desktop{"Fdatabase_desktop"};
