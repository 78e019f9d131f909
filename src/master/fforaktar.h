#pragma once
// The article browser: the article master in seven grids (basic data,
// prices, stock limits, control stock, inventory order, allergens,
// additives), the article picker of the whole program, and the shared
// cursor on the article table that other forms locate articles on. New and
// changed articles go through the edit dialog fcikkimp; the processing grid
// feeds the spreadsheet export.
#include "master/master_browser.h"
#include "platform/ui/formregistry.h"

#include <optional>

class Tfforaktar : public TMasterBrowser {
    Q_OBJECT
  public:
    explicit Tfforaktar(QWidget* parent = nullptr);
    ~Tfforaktar() override;

    // The seven grids of the article tabs, DBGrid1 first.
    std::vector<ui::DBGrid*> grids;
    QRadioButton* RadioButton3; // "Lelt. sorrend"
    QString adatmuvelet;        // "INS" or "MOD" of the last edit

    void insertRow() override;
    void modifyRow() override;
    // The popup's delete: asks, then deletes.
    void deleteRow(const QString& question = QString()) override;
    // The "Törlés" button: an article with a last purchase price is kept.
    void torlesGomb();
    // Asks before deleting the current article when recipes or open documents
    // still use it (their count named, No the default); none when it is unused.
    std::optional<bool> confirmDeleteInUse(const QString& question);
    void returnExit() override;
    // "Kilépés érvényes adattal": closes, betuk keeps what was typed.
    void ervenyesKilepes();
    void leltarSorrend();
    void feldolgozas() override;
    QString irdKiExcelbe() override;
    void kjToKcal();
    void kcalToKj();
    // "Nyomtatás": the article list in the browser's order, previewed.
    void print();

    // The picker opens on the article its search text (the code typed in a
    // line) finds: the whole code, else the first code beginning with it.
    void openOnTypedCode();
    // A character typed in a grid: the guarded type-ahead search.
    void typeAhead(QChar typed);

  protected:
    void typeAheadKey(QChar typed) override { typeAhead(typed); }
    ui::Form* boundDialog() override;
    void prepareTable() override;
    void formCreate() override;
    void activate() override;
    void formDeactivate() override;

  private:
    void addGrid(const QString& tab, const std::vector<ui::GridColumn>& columns, bool editable = false);
};

inline const registry::FormRef<Tfforaktar> fforaktar{"fforaktar"};
