// Partner, article, work-number and employee forms, made known to the shell.
#include "common/launch.h"
#include "common/registry.h"
#include "master/cikkszamcsere.h"
#include "master/cikkszamcsere_megyseg.h"
#include "master/cikkszamcsere_receptek.h"
#include "master/fbevelaimp.h"
#include "master/fcikkimp.h"
#include "master/fdolgozok.h"
#include "master/fforaktar.h"
#include "master/fmunkaszamok.h"
#include "master/fugyfelek.h"
#include "master/munkaszamimp.h"

// Start forms are registered first, then the launchers, each under its handler name. Inside a
// launcher, calls such as fugyfelek() are made only when the item runs, so registering it needs no
// finished form. A form shown through startSetForm therefore has to be among the start forms
// above.
void registerArticleForms() {
    registry::addStartForm(fugyfelek);
    registry::addStartForm(Fbevelaimp);
    registry::addStartForm(fcikkimp);
    registry::addStartForm(fforaktar);
    registry::addStartForm(Fmunkaszamok);
    registry::addStartForm(munkaszamimp);
    registry::addStartForm(Fdolgozok);

    registry::addLauncher(QStringLiteral("gyfelek1Click"), [] { launch::startSetForm(fugyfelek()); });
    registry::addLauncher(QStringLiteral("Cikktrzsmegnevetsek1Click"),
                          [] { launch::startSetForm(fforaktar()); });
    registry::addLauncher(QStringLiteral("munkaszmok2Click"), [] { launch::startSetForm(Fmunkaszamok()); });
    // The trail travels in launch::Options; the launchers around it pass no options and keep the
    // defaults.
    registry::addLauncher(QStringLiteral("N119Dolgozk1Click"), [] {
        launch::Options options;
        options.trail = QStringLiteral("dolgozók ->");
        launch::startSetForm(Fdolgozok(), options);
    });
    // The three cikkszamcsere forms are not in the start set, so onDemand is given the form
    // reference itself, not the result of calling it.
    registry::addLauncher(QStringLiteral("Felhassznlsokcikkszmcserje1Click"),
                          [] { launch::onDemand({}, cikkszamcsere); });
    registry::addLauncher(QStringLiteral("Receptekanyagtteleinekcserje1Click"),
                          [] { launch::onDemand({}, cikkszamcsere_receptek); });
    registry::addLauncher(QStringLiteral("Alapanyagokmennyisgiegysgmdostsa1Click"),
                          [] { launch::onDemand({}, cikkszamcsere_megyseg); });
}
