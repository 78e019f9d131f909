#pragma once
// Changes an article's unit of measure: the article, its stock and its
// quantities in every recipe follow the new unit by a factor.
#include "platform/ui/form.h"
#include "platform/ui/formregistry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class Tcikkszamcsere_megyseg : public ui::Form {
    Q_OBJECT
  public:
    explicit Tcikkszamcsere_megyseg(QWidget* parent = nullptr);
    ~Tcikkszamcsere_megyseg() override;

    QLineEdit* Ed_kod;           // the chosen article's code
    QLineEdit* Ed_nev;           // its name
    QLineEdit* Ed_megyseg;       // its present unit
    QLineEdit* Ed_ujmegyseg;     // the new unit
    QLineEdit* Ed_szorzo;        // new quantity = old quantity × factor
    QPushButton* BitBtn_mit;     // "Anyag keresése ->"
    QPushButton* BitBtn_csereld; // "Cseréld le !"
    QPushButton* BitBtn7;        // "OK"

    void anyagKeresese();
    // Asks, then changes; a refused change is said and nothing is written.
    // After a change the new unit and the factor are emptied.
    void csereld();
};

inline const registry::FormRef<Tcikkszamcsere_megyseg> cikkszamcsere_megyseg{"cikkszamcsere_megyseg"};
