#pragma once
// The data module: one shared table cursor per table on the main
// connection. Cursors are closed between uses; a routine that opens one
// closes it again, so callers never rely on one staying open or placed.
#include "platform/db/table.h"
#include "platform/ui/formregistry.h"

#include <QObject>
#include <QStringList>

class Tadat : public QObject {
    Q_OBJECT
  public:
    explicit Tadat(QObject* parent = nullptr);
    ~Tadat() override;

    struct PriceResult {
        bool found = false;          // the recipe exists
        double unitPrice = 0;        // price of one portion after the run
        QStringList missingArticles; // line articles not in the article master (left unpriced)
    };
    // Reprices the lines of one recipe from the articles' purchase prices
    // (BESZAR) and sets the head's price of one portion.
    PriceResult recept_arkalkulacio(const QString& mreceptkod);

    db::Table* Tugyfelek;
    db::Table* Tkulbefej;
    db::Table* Thelyfej;
    db::Table* Thelytet;
    db::Table* Tleltar;
    db::Table* Tcikktorzs;
    db::Table* Treceptfej;
    db::Table* Trecepttet;
    db::Table* tzkeszlet;
    db::Table* Tlastrk;
    db::Table* Tmktet;
    db::Table* tetltet;
    db::Table* Tmszkifej;
    db::Table* Tkbtet;
    db::Table* Tkiszallitasok;
    db::Table* etlfej;
    db::Table* etltet;
    db::Table* trecfej_kiadas;
    db::Table* Trectet_kiadas;
    db::Table* etlap1;
    db::Table* etlap1_a;
    db::Table* etlap1_b;
    db::Table* tdolgozok;
    db::Table* Talergenek;
    db::Table* Tmunkaszamok;
    db::Table* Tebetusok;
    db::Table* Tmunkaszamok_referencia;
    db::Table* Tkorcsoportok;
    db::Table* treceptfej_oszlop;
    db::Table* trecepttet_oszlop;
    db::Table* tmenu_het1;
    db::Table* tmenu_het2;
    db::Table* tkiszallfej;
    db::Table* Tkiszalltet;
    db::Table* tkiszallfej2;
    db::Table* Tkiszalltet2;
    db::Table* tszerk_kisz;
    db::Table* tmszkifej_ossz;
    db::Table* tmktet_ossz;
    db::Table* tkiszallfej3;
    db::Table* tkiszalltet3;
};

inline const registry::FormRef<Tadat> adat{"adat"};
