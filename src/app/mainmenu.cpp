/*
 * Holds the main menu as plain data: a tree of captions, handler names and shortcuts, and a flat
 * list of buttons that refer to handlers by name in the same way. The tree and the list are each
 * made once, on first use, and handed out as constant references. handlers() reduces both to one
 * list of distinct names. The key functions turn shortcuts and caption mnemonics into comparable
 * key sequences, and shownCaption uses them to drop a mnemonic whose key a menu shortcut already
 * holds. No handler is called here; the names are only text.
 */
#include "app/mainmenu.h"

#include <QSet>

#include <functional>

namespace mainmenu {

namespace {

// Makes an entry without children. The caption is read as UTF-8 because it holds accented
// Hungarian letters; handler and shortcut are read as Latin-1, so they must stay plain ASCII or
// they would come out garbled. A caption alone is enough: the handler is then empty and handlers()
// leaves it out, and the shortcut is empty, for which shortcutKey gives an empty key sequence.
Item I(const char* caption, const char* handler = "", const char* shortcut = "") {
    // The values are matched to the members of Item by position. The first three have the same
    // type, so swapping two of them would still compile and only show up as a wrong caption,
    // handler or key.
    return Item{QString::fromUtf8(caption), QString::fromLatin1(handler), QString::fromLatin1(shortcut), {}};
}
// Makes an entry that opens a submenu. Its handler and shortcut stay empty, so in the walks of
// handlers() and shownCaption it adds nothing itself and only leads on to its children. The
// children may hold further submenus, to any depth, since both walks are recursive.
Item Sub(const char* caption, std::vector<Item> children) {
    // The vector is the function's own copy, so it can be moved into the item instead of copying
    // the whole subtree once more at each level of nesting.
    return Item{QString::fromUtf8(caption), QString(), QString(), std::move(children)};
}
// A separator is an ordinary item whose caption is "-", without handler, shortcut or children.
// Code that goes through the tree for names or keys needs no special case for it, because its
// empty texts are skipped like those of a submenu. Code that shows the tree can tell it only by
// the caption, so no real entry may be called "-".
Item Sep() {
    return I("-");
}

// Builds the complete tree by value, in the order of the lists below. The handler names are text
// that the compiler cannot check, so a renamed handler has to be changed here by hand as well,
// letter for letter. A name may stand at more than one entry:
// "Zrkszletraktrkszletegyeztetse1Click" serves both 5.13 and 7.8. The ending "Click" is no rule to
// build on either, as the entry 1.12 uses the name "Eteltipusok".
std::vector<Item> build() {
    // The numbers in the captions are part of the text and are not worked out from the position:
    // 1.11 stands after 1.19, and inserting an entry renumbers nothing. They are not unique
    // either, since 5.11 and 5.12 each occur twice, so an entry cannot be identified by its
    // number. A shortcut given here must differ from the others in the tree; it may equal a
    // caption's mnemonic, because shownCaption then removes the mnemonic.
    return {
        Sub("&Alapadatok",
            {I("1.1  Beszállitó Ügyfelek", "gyfelek1Click", "Ctrl+E"),
             I("1.2  Naptár", "Naptr1Click"),
             I("1.3  Települések", "Teleplsek1Click"),
             I("1.4  ITJ SZTJ VTSZ számok", "ITJSZSTJszmok1Click"),
             I("1.5  Anyagtörzs,föraktár készlet", "Cikktrzsmegnevetsek1Click", "Ctrl+C"),
             I("1.6  Munkaszámok", "munkaszmok2Click", "Ctrl+M"),
             I("1.7  Saját hatáskörü mozgásnemek", "Sajthatskrmozgsnemek1Click"),
             I("1.8  Anyagtörzs föcsoportjai", "cikkszmokfcsoportjai1Click"),
             I("1.10 Fokszámok és megnevezései", "Cikkszmfokszmkapcsolat1Click"),
             I("1.13 Alapanyag csoportok", "Alapanyagcsoportok1Click"),
             I("1.14 Darabjegyzék karbantartása", "Receptekkarbantartsa1Click", "Ctrl+R"),
             I("1.17 Az év hetei", "N117Azvehetei1Click"),
             I("1.19 Dolgozók", "N119Dolgozk1Click"),
             Sep(),
             I("1.11 Korcsoportok", "receptek1Click"),
             I("1.12 Eteltipusok", "Eteltipusok"),
             I("1.9  Allergén anyagok", "N120Alergnanyagok1Click"),
             I("1.18 Lehetséges kiszállítási helyek táblázata", "N118Lehetsgeskiszlltsoktblzata1Click"),
             I("1.15 Munkaszám->anyagcsoport->xxx", "Munkaszmanyagcsoportnorma1Click"),
             I("1.16 Diéta kategóriák", "N1161Click"),
             I("1.20 E-kódok és értelmezései", "N120Ekdoksrte4lmezsei1Click")}),
        Sub("Előkalkuláció",
            {I("2.1 Étlapszerkesztés - anyagkiadás", "tlapszerkesztsanyagkiads1Click", "Ctrl+K"), Sep(),
             Sub("2.2 Étlap ( régi )",
                 {I("2.2.1 Étlap nyomtatása ( 7 napos )", "tlapnyomtatsa1Click"),
                  I("2.2.2 Étlap nyomtatása ( 5 napos )", "tlapnyomtatsa5napos1Click")}),
             Sub("2.3 Étlap ( új )",
                 {I("2.3.1 Étlap nyomtatása ( 7 napos )", "N231tlapnyomtatsa7napos1Click"),
                  I("2.3.2 Étlap nyomtatása ( 5 napos )", "N232tlapnyomtatsa5napos1Click"),
                  I("2.3.3 Aktuális étlap alergénjeinek listája", "N233Aktulistlapalergnjeineklistja1Click"),
                  Sep(), I("2.3.4 Ebéd ABC 5 napos", "N234EbdABC5napos1Click"),
                  I("2.3.5 Tízórai,ebéd,uzsonna 5 napos", "N235Tzraiuzsonna5napos1Click"),
                  I("2.3.6 Reggeli,ebéd,vacsora 5 napos", "N236Reggeliebdvacsora5napos1Click"), Sep(),
                  I("2.3.7 Reggeli,tízórai,ebéd,uzsonna, vacsora 7 napos",
                    "N237Reggelitzraiebduzsonnavacsora7napos1Click"),
                  I("2.3.8 Reggeli,tízórai,ebéd,uzsonna,vacsora 5 napos",
                    "N238Reggelitzraiebduzsonnavacsora5napos1Click"),
                  I("2.3.9 Hat érkezés 7 napos", "N239Hatrkezs7napos1Click"), Sep(),
                  I("2.3.10 Étlap nyomtatása ( 7 napos ) (w78teszt)", "N231tlapnyomtatsa7napos2Click")}),
             I("2.4 Étlap nyomtatása ( tápanyag,energia )", "tlapnyomtatsatpanyagenergia1Click"),
             I("2.5 Szerkesztett étlap módositása,javitása", "Napitlapszerkesztse1Click", "Ctrl+Y"),
             I("2.4.A Heti étlap ( CH és CAL )", "N24AHetitlapCHsCAL1Click"), Sep(),
             Sub("2.6 Tápanyag bevitel kimutatások",
                 {I("2.6.1  Napi tápanyagbevitel listája ", "Napitpanaygbevitellistja1Click"),
                  I("2.6 2 10 napi tápanyagbevitel listája ", "N10napitpanaygbevitellistja1Click"),
                  I("2.6.3 30 napi tápanyagbevitel listája ", "N10napitpanaygbevitellistja3Click"), Sep(),
                  I("2.6 4 10 napi tápanyagbevitel listája  ( diagram )",
                    "N26210napitpanyagbevitellistja1Click"),
                  I("2.6 5 30 napi tápanyagbevitel listája  ( diagram )",
                    "N26430napitpanyagbevitellistjadiagram1Click"),
                  Sep(),
                  I("2.6.6  Napi tápanyagbevitel listája ( étk.tip bontásban )",
                    "N261Napitpanyagbevitellistja1Click"),
                  I("2.6.7  10 napi tápanyagbevitel listája ( étk.tip bontásban )",
                    "N267Napitpanyagbevitellistjatktipbontsban1Click")}),
             Sub("2.7 Élelmiszer felhasználások",
                 {I("2.7.1  Napi élelmiszer felhasználás ", "Napianyagkiadsanyagcoportszerint1Click"),
                  I("2.7 2  10 napi élelmiszer felhasználás ", "Napianyagkiadsanyagcoportszerint2Click"),
                  I("2.7.2/A 10 napi élelmiszer felhasználás értéke",
                    "N272A10napilelmiszerfelhasznlsrtke1Click"),
                  I("2.7.3 30 napi élelmiszer felhasználás ", "N10napianyagkiadsanyagcoportszerint2Click"),
                  I("2.7.4 Napi élelmiszer felhasználás munkaszám alapján törvény szerinti értékkell "
                    "összevetve",
                    "NapianyagkiadsanyagcoportszerintCsakmunkaszm1Click"),
                  I("2.7.5  X napi élelmiszer felhasználás munkaszám alapján törvény szerinti értékkell "
                    "összevetve ",
                    "NapianyagkiadsanyagcoportszerintXnapsszesitveCsakmunkaszm1Click")}),
             Sub("2.8 Napi anyagkiszabatok",
                 {I("2.8.1 Nersanyag kiszabati ív ( Napianyagkiszabatok előkalkuláció alapján )",
                    "NapianyagkiszabatII1Click"),
                  I("2.8.2 Napi anyagkiszabat árakkal kiegészítve", "Napianyagkiszabat1Click"),
                  I("2.8.3 Raktári kivételezési bizonylat ( cikkszám összesen )",
                    "Napianyagkiszabatcikkszmsszesen1Click"),
                  I("2.8.4 Napi anyagkiszabat ( cikkszám tételes )", "Napianyagkiszabatcikkszmtteles1Click"),
                  I("2.8.5 Napi anyagkiszabat ( költségkalkuláció )", "Napianyagkiszabatkltsgkalkulci1Click"),
                  I("2.8.6 Napi anyagkiszabat összesitő ( oszlop elrendezésű )", "xxxxx1Click"),
                  I("2.8.7 Napi anyagkiszabat összesítő munkaszám alapján ( táblázatos elrendezésű  max. 10 "
                    "munkaszám ) ",
                    "Napianyagkiszabatsszesitoszloperndezs1Click"),
                  I("2.8.7/a  Napi anyagkiszabat összesítő munkaszám alapján ( táblázatos elrendezésű  max. "
                    "20 "
                    "munkaszám ) ",
                    "N287aNapianyagkiszabatsszestmunkaszmalapjntblzatoselrendezsmax20munkaszm1Click")}),
             Sep(),
             Sub("2.9 Nyersanyag szükséglet",
                 {I("2.9.1 Nyersanyag szükséglet ( dátumtolig ) összesitve cikkszámonként",
                    "Napirendelsekdtumtoligsszesitvecikkszmonknt1Click"),
                  I("2.9.2 Nyersanyag szükséglet ( dátumtolig ) napokra bontva cikkszámonként",
                    "N291Napirendelsekdtumtolignapokrabontvacikkszmonknt1Click"),
                  Sep(),
                  I("2.9.3 Nyersanyag szükséglet ( dátumtolig ) napokra bontva cikkszámonként kimutatás "
                    "xls-be "
                    "kiirása álló elrendezés",
                    "N292Aa292korbbanelkszitettkimutatsxlsbekiirsa1Click"),
                  I("2.9.4 Nyersanyag szükséglet ( dátumtolig ) napokra bontva cikkszámonként kimutatás "
                    "xls-be "
                    "kiirása fekvő elrendezés",
                    "Korbbanelkszitettkimutatsxlsbekiirsa292pontllelrendezs1Click")}),
             Sub("2.10 Fözési lapok",
                 {I("2.10.1 Főzési lap", "Fzsilap1Click"),
                  I("2.10.2 Főzési lap ( tételes )", "Fzsilaptteles1Click"),
                  I("2.10.3 Főzési lap ( névre összesitett )", "N2103Fzsilapnvresszesitett1Click")}),
             Sep(),
             Sub("2.11 Normaszámitás előkalkulációból", {I("2.11.1 Normaszámítás", "Normaszmts1Click")}),
             I("2.12 Változatossági jellemző", "N212Vltozatossgijellemz1Click")}),
        Sub("Forgalmazás",
            {I("3.1  Vásárlások", "Bevtelezsiszmlk1Click", "Alt+B"),
             I("3.2  Anyagkiadás munkaszámra", "Anyagkiadsmunkaszmra1Click", "Alt+A"),
             I("3.3  Anyagkiadás naponta összesitve", "Anyagkiadsnapontasszesitve1Click"),
             I("3.4  Készlet helyesbités,korrekció", "Kszlethelyesbits1Click"), Sep(),
             I("3.5  Anyagkarton megtekintése", "Anyagkartonmegtekntse1Click", "Ctrl+A"), Sep(),
             I("3.6 Kiszállítások", "Button_kisz_2vClick"), Sep(),
             Sub("3.9  Leltár", {I("3.9.1 Leltártörzs készitése", "Leltrtrzskszitse1Click"),
                                 I("3.9.2 Leltárivek  nyomtatása", "Leltriveknyomtatsa1Click"),
                                 I("3.9.3 Leltáreltérések felvitele", "Leltreltrsekfelvitele1Click"),
                                 I("3.9.4 Kitöltött leltárívek nyomtatása", "Kitltttleltrveknyomtatsa1Click"),
                                 I("3.9.5 Leltár eltérések elkönyvelése", "Leltreltrsekelknyvelse1Click")})}),
        Sub("Utókalkuláció",
            {I("4.1 Napi anyagkiadás listája", "Napianyagkiadslistja1Click"), Sep(),
             Sub("4.4 Napi anyagkiadások",
                 {I("4.4.1 Napi anyagkiadás anyagcsoport szerint", "Napianyagkiadsanyagcoportszerint3Click"),
                  I("4.4.2 X napi anyagkiadás anyagcsoport szerint",
                    "N10napianyagkiadsanyagcoportszerint1Click"),
                  I("4.4.2/a X napi anyagkiadás anyagcsoport szerint értékben",
                    "N442aXnapianyagkiadsanyagcsoportszerintrtkben1Click"),
                  I("4.4.3 Napi anyagkiadások táblázatos formában", "Napianyagkiadsoktblzatosformban1Click"),
                  I("4.4.4 Napi anyagkiadás listája ", "Napianyagkiadslistja2Click"),
                  I("4.4.5 Napi anyagkiadás mennyiség korrekció"),
                  I("4.4.5 Napi anyagkiadás listája  étkezés tipusa szerint",
                    "N444Napianyagkiadslistjanapszerint1Click"),
                  Sep(),
                  I("4.4.3/A  Napi anyagkiadások táblázatos formában ( dátumtol-ig )",
                    "N443ANapianyagkiadsoktblzatosformban1Click"),
                  I("4.4.3/B  Napi anyagkiadások táblázatos formában (20 oszlopos)",
                    "N443Napianyagkiadsoktblzatosformban1Click")}),
             Sub("4.5 Napi tápanyag bevitel",
                 {I("4.5.1 Napi tápanyagbevitel listája (egy vagy összes munkaszámra)",
                    "Napitpanaygbevitellistja2Click"),
                  I("4.5.2 X napi tápanyagbevitel listája  (egy vagy összes munkaszámra) ",
                    "N10napitpanaygbevitellistja2Click"),
                  I("4.5.3 Napi tápanyag bevitel listája  ( munkaszámokra, cikkszám  szerint )",
                    "Napitpanyagbevitellistja1Click")}),
             Sub("4.6 Normaszámitás",
                 {I("4.6.1 Munkaszám -> dátum -> létszám bevitel", "Munkaszmdtumltszm2Click"),
                  I("4.6.2 Nomaszámitás a kiadási lista létszámok alapján ",
                    "Nomaszmitsakiadsiltszmokalapjn1Click")}),
             Sub("4.7 Normaszámitás (d6)",
                 {I("4.7.1 Munkaszám -> dátum -> létszám bevitel", "N473Munkaszmdtumltszm1Click"),
                  I("4.7.2 Normaszámitás összesítő lista", "NormaszmitssszesitUJ1Click")})}),
        Sub("Listák",
            {I("5.1 üres"),
             Sub("5.2 Anyagtörzs listák", {I("5.2 1 Teljes anyagtörzs listája", "Teljescikktrzslistja1Click"),
                                           Sep(), I("5.2.2 Anyagok és tápanyag jellemzői", "N9Click"),
                                           I("5.2.3 Teljes anyagtörzs listája allergén tartalommal",
                                             "N522Teljesanyagtrzslistjatpanyagtartalommal1Click")}),
             Sub("5.3 Raktárak készlet listái",
                 {I("5.3.1 Pillanatnyi készlet listája CIKKSZÁM növekvő sorrendben",
                    "Pillanatnyikszletlistjaelszmoliron1Click"),
                  I("5.3.2 Pillanatnyi készlet listája SZÁMLASZÁM szerinti rendezettségben.",
                    "Pillanatnyikszletlistjaszmlaszmszerintirendezettsgben1Click"),
                  I("5.3.3 Pillanatnyi készlete TÁROLÁS szerint rendezve",
                    "N533FraktrpillanatnyikszleteTROLSszerintrendezve1Click"),
                  Sep(), I("5.3.4 Raktárkészlet listája ", "Raktrkszletlistja1Click"),
                  I("5.3.5 Adott napra számított raktári készlet", "Adottnapraszmtottraktrikszlet1Click"),
                  I("5.3.6 Negativ raktárkészlet listája")}),
             Sub("5.4 Bizonylatok listái",
                 {I("5.4.1 Kiállított bevételezések listája", "Killitottbevtelezseklistja1Click"),
                  I("5.4.2 Felhasználások listája", "Felhasznlsoklistja1Click"),
                  I("5.4.3 Kiállitott bevételezések listája (felvő formátum) ",
                    "N544Killitottbevtelezseklistjafelvformtum1Click")}),
             Sub("5.5 Munkaszámos listák",
                 {I("Egy munkaszámra feladott anyagok , azonos cikkszámok összevonva,",
                    "Egymunkaszmatuliskszlete1Click"),
                  I("Egy munkaszámra feladott anyagok listája tételesen ",
                    "Egymunkaszmrafeladottanyagoklistja1Click")}),
             Sep(), I("5.6 Napi eladások "), I("5.7 Nullás,negativ egységáru bizonylat tételek"),
             I("5.9 Lejárt szavatossági idejü anyagok listája"),
             I("5.10 Szállítók forgalma", "Szlltkforgalma1Click"),
             I("5.11 Alapanyagok felhasználása cikkszámonként", "Alapanyagokfelhasznlsacikkszmonknt1Click"),
             I("5.11 Alapanyagok felhasználása cikkszámonként (B)",
               "N511AlapanyagokfelhasznlsacikkszmonkntB1Click"),
             I("5.12 Alapanyagok beszerzése cikkszámonként", "N512Alapanyagokbeszerzsecikkszmonknt1Click"),
             I("5.12 Alapanyagok beszerzése cikkszámonként (B)",
               "N512AlapanyagokbeszerzsecikkszmonkntB1Click"),
             I("5.13 Zárókészlet raktárkészlet egyeztetése", "Zrkszletraktrkszletegyeztetse1Click")}),
        Sub("&Tecnikai prg.",
            {I("6.1 Raktár készletének ujragenerálása", "raktrakkszletnekujragenerlsa1Click"),
             I("6.2 Árak ellenörzése", "rakellenrzse2Click"),
             I("6.3 Max és utolsó beszerzési árak pontositása", "Maxsutolsbeszerzsirakpontositsa1Click"),
             Sep(), I("6.4 Rendszer alapadatok", "N64Rendszeralapadatok1Click"),
             I("6.5 Előző időszakok feloldása", "Akvetkezvmegnyitsa1Click"), Sep(),
             Sub("6.6 Évváltás előző időszakok törlésével",
                 {I("Évzáró - évnyitó készlet forditása", "vvlts1Click"),
                  I("Előző év bizonylatainak kiemelése", "N781Click"),
                  I("Évváltás ( bizonylat sorszámok rendszer alapadatok )",
                    "vvltsbizonylatsorszmokrendszeralapadatok1Click")}),
             Sub("6.7 Üzembe helyezéssel kapcsolatos törlési müveleltek",
                 {I("6.7.1 Bizonylatok törlése", "N671Bizonylatoktrlse1Click"),
                  I("6.7.2 Kiszállitási jegyek törlése", "N672Kiszllitsijegyektrlse1Click"),
                  I("6.7.3 Korábbi években készített étlapok tételeinek törlése ",
                    "N673Korbbivekbenksztetttlapoktteleinektrlse1Click"),
                  I("6.7.4 Nem tárgyévi zárások törlése", "N674Nemtrgyvizrsoktrlse1Click"), Sep(),
                  I("6.7.8 Cikktörzs törlése", "N678Cikktrzstrlse1Click"),
                  I("6.8.9 Oszloprendszerű recepturák törlése", "N689Oszloprendszerrecepturktrlse1Click"),
                  I("6.8.10 Receptúra törlése", "N6810Receptratrlse1Click"),
                  I("6.8.11 Beszállítók törlése", "N6811Beszlltktrlse1Click")}),
             Sep(),
             Sub("6.8 Cikkszámokkal kapcsolatos javitó modulok",
                 {I("Utolsó beszállító beírása a cikktörzsbe", "Utolsbeszlltbersaacikktrzsbe1Click")}),
             Sub("6.9 Receptúrákkal kapcsolatos javító funkciók",
                 {I("Receptek anyagai - cikkszám meglévőség ellenőrzése",
                    "Receptekanyagaicikkszmmeglvsgellenrzse1Click"),
                  I("Recept tételek anyagneveinek pontositása  cikktörzs megnevezésekkel",
                    "Receptttelekanyagneveinekpontositsacikktrzsmegnevezsekkel1Click"),
                  I("Receptek korcsoport megnevezésének pontositása ",
                    "Receptekkorcsoportmegnevezsnekpontositsa1Click"),
                  Sep(),
                  I("Receptek anyagtételeinek cseréje (cikkszám,cikknév,megység )",
                    "Receptekanyagtteleinekcserje1Click"),
                  I("Alapanyag mennyiségi egység módosítása (raktár és receptek )",
                    "Alapanyagokmennyisgiegysgmdostsa1Click"),
                  Sep(), I("Receptúrában a fogyaszhatóság = 3 óra ", "Receptrbanafogyaszhatsg3ra1Click")}),
             Sep(),
             Sub("Struktúra korrekciók",
                 {I("Cikktörzs float -> decimal", "Cikktrzsfloatdecimal1Click"),
                  I("Receptura elemek -> decimal", "Recepturaelemekdecimal1Click"),
                  I("Étlapok -> decimal", "tlapokdecimal1Click"),
                  I("Kiszálítások3 (+5 mező reggeli.. vacsora)", "Kiszltsok35mezreggelivacsora1Click")}),
             I("Áfa utólagos beirása a kiadásokba", "fautlagosbeirsaakiadsokba1Click"),
             I("Tizorai -> Tizórai", "TizoraiTizrai1Click"), Sep(),
             I("Database desktop", "Databasedesktop1Click")}),
        Sub("Zárás",
            {I("7.1 Zárókészlet szerkesztése (b)", "Zrkszletszerkesztseb1Click"),
             I("7.2 Árak ellenörzése", "rakellenrzse1Click"),
             I("7.3 Hibajavitás", "Hibajavits1Click"),
             I("7.4 Mátrix készitése", "Ellenrztechnikaitblzat1Click"),
             Sep(),
             I("7.5 Mátrix nyomtatása", "Mtrixnyomtatsa1Click"),
             I("7.6 Almátrix nyomtatása", "Almtrixnyomtatsa1Click"),
             I("7.7 Cikkszám mátrix nyomtatása", "Cikkszmmtrix1Click"),
             I("7.7/a Cikkszám készlet mátrix nyomtatása", "Cikkszmkszletmtrixnyomtatsa1Click"),
             I("7.8 Zárókészlet raktárkészlet egyeztetése", "Zrkszletraktrkszletegyeztetse1Click"),
             I("7.9 Zárás elfogadása", "Zrselfogadsa1Click"),
             Sep(),
             I("Előző időszakok lekérdezéséhez a tárgyhónap beállitása", "Elzidszakokdtumbellitsa1Click"),
             Sep(),
             I("Nyitókészlet nyomtatása", "Nyitkszletnyomtatsa1Click"),
             Sub("Beszerzések listája",
                 {I("Beszerzések nyomtatása", "Beszerzseknyomtatsa1Click"),
                  I("Beszerzések listája napi bontásban", "Beszerzseklistjanapibontsba1Click")}),
             Sub("Felhasználások listája",
                 {I("Felhasználások nyomtatása", "Felhasznlsoknyomtatsa1Click"),
                  I("Felhasználások nyomtatása napi bontásban ( tételes )",
                    "Felhasznlsoknyomtatsanapibontsbantteles1Click"),
                  I("Anyagfelhasználások Munkaszám szerint ", "AnyagfelhasznlsokMunkaszmszerint1Click"),
                  I("Felhasználások csak összesen ", "Felhasznlsoksszesen1Click")}),
             I("Egyébb mozgások listája", "Egybbmozgsoklistja1Click"),
             I("Zárókészlet nyomtatása számlaszám szerint", "Zrkszletnyomtatsa1Click"),
             Sub("Éves listák", {I("Felhasználások csak összesen sorok",
                                   "ApplicationCreateFormThozarosszmszlistahozarosszmszlista1Click")}),
             Sep(),
             I("Zárókészlet szerkesztése (1)", "Zrkszletszerkesztse1Click"),
             I("Anyagkód szerinti matrix ( csak hibás elemek )", "Cikkszmmatrixcsakhibselemek1Click"),
             Sep(),
             I("Ellenőrző lista", "Ellenrzlista1Click"),
             I("Ellenőrző mátrix", "Ellenrzmtrix1Click"),
             I("Ellenőrző számlaszámos lista", "Ellenrzszmlaszmoslista1Click")}),
        Sub("Mentések kezelése", {I("Adatmentés készítése", "Adatmentsksztse1Click"),
                                  I("Adatmentés betőltése", "Adatmentsbetltse1Click")}),
        Sub("Receptek mozgatása", {I("Receptfeladás készitése lemezre", "Receptfeladskszitselemezre1Click"),
                                   Sep(), I("Recept feladás betöltése", "Receptfeladsbetltse1Click")}),
        I("&Súgó", "Sug1Click"),
        I("&Vége", "Vge1Click", "Esc"),
        Sub("Prog",
            {I("Nyitókészlet pontositása"), I("Évforditást követő nyitókészlet pontositása"), Sep(),
             I("ÁFA korrekció 20,25% -ról 27% ra", "FAkorrekci2025rl27ra1Click"),
             I("Receptek dátum adatának feltőltése", "Receptekdtumadatnakfeltltse1Click"),
             I("Az összes ÁFA kulcs 0%-ra irása", "AzsszesFAkulcs0rairsa1Click"),
             I("Cikktörzs ÁFA a bizonylatokba", "CikktrzsFAabizonylatokba1Click"),
             I("Hulladék törlése (db? mdx )", "Hulladktrlsedbmdx1Click"),
             I("pill készletből lastrk zkeszlet generálás", "pillkszletbllastrkzkeszletgenerls1Click"),
             I("Jelszó bekérése"), I("Menüpontok használatának korlátozása"),
             I("Felhasználások cikkszám cseréje", "Felhassznlsokcikkszmcserje1Click")}),
    };
}

// Makes one button. The name identifies the button itself and is separate from the handler:
// "Button1" runs "gyfelek1Click", the same handler as menu entry 1.1. As in I(), only the caption
// is read as UTF-8, so name and handler must stay ASCII. Unlike there, the handler has no default
// and has to be given for each button.
Button B(const char* name, const char* caption, const char* handler, int group) {
    return Button{QString::fromLatin1(name), QString::fromUtf8(caption), QString::fromLatin1(handler), group};
}

} // namespace

// Gives access to the one shared tree. The reference, and pointers to items inside it, stay valid
// until the static objects are destroyed at program exit, so callers may keep them. The tree is
// constant: a state that changes while the program runs, such as a disabled entry, has to be kept
// outside it.
const std::vector<Item>& tree() {
    // A local static is initialised on the first call, and the language guarantees that this
    // happens once even if two threads arrive together. It also avoids depending on the order in
    // which global objects of different source files are initialised.
    static const std::vector<Item> items = build();
    return items;
}

// The buttons are a flat list, with the same lifetime and the same single construction as the
// tree. They stand in rising order of group, from 0 to 4, so the buttons of one group are next to
// each other; a new button belongs among those of its own group to keep that. Many of them repeat
// a menu handler, but some names occur only here, for example "Button8Click", which is why
// handlers() has to read both sources.
const std::vector<Button>& buttons() {
    // The keys named in these captions are only text. A button has no shortcut of its own; the key
    // works through the menu entry with the same handler. If "Ctrl+E" is changed at entry 1.1, the
    // caption of "Button1" must be changed too, or it will announce a key that no longer applies.
    static const std::vector<Button> list = {
        B("Button1", "Beszállítók (CTRL+E)", "gyfelek1Click", 0),
        B("Button2", "Anyagtörzs (CTRL+C)", "Cikktrzsmegnevetsek1Click", 0),
        B("Button16", "Munkaszámok (CTRL+M)", "munkaszmok2Click", 0),
        B("btnreceptek", "Darabjegyzék (CTRL+R)", "Receptekkarbantartsa1Click", 0),
        B("Button", "Darabjegyzék ( oszlop )", "ButtonClick", 0),
        B("Button3", "Gyártási lap kezelés ( CTRL+K)", "tlapszerkesztsanyagkiads1Click", 1),
        B("Button12", "Gyártási lapok karbantartása  (CTRL-Y)", "Napitlapszerkesztse1Click", 1),
        B("Btn_szerk_etl_mszkent", "Gyártás karbantartása munkaszámonként", "Btn_szerk_etl_mszkentClick", 1),
        B("Button4", "Bevételezés (Alt+B)", "Bevtelezsiszmlk1Click", 2),
        B("Button5", "Anyagkiadás (Alt+A)", "Anyagkiadsmunkaszmra1Click", 2),
        B("Button13", "Anyagkiadás naponta össz.", "Anyagkiadsnapontasszesitve1Click", 2),
        B("Button10", "Készlethelyesbités", "Kszlethelyesbits1Click", 2),
        B("Button6", "Anyagkarton (CTRL+A)", "Anyagkartonmegtekntse1Click", 2),
        B("Button14", "Raktárkészlet átszámítás", "raktrakkszletnekujragenerlsa1Click", 2),
        B("Button7", "Kiszállitási helyek 1,2", "Button7Click", 3),
        B("Button_kisz_1v", "Kiszállitások 1. 2016", "Button_kisz_1vClick", 3),
        B("Button_kisz_2v", "Kiszállitások 2. 2017", "Button_kisz_2vClick", 3),
        B("Button_kiszallitas_szerkesztese", "Kiszállitások szerk 2.", "Button_kiszallitas_szerkeszteseClick",
          3),
        B("Button_kiszallitas3", "Kiszállitások szerkesztése nyomtatása 3. (2018)",
          "Button_kiszallitas3Click", 3),
        B("Button8", "Gyors adatmentés most", "Button8Click", 4),
        B("Button9", "Automatikus mentés &bekapcsolva", "Button9Click", 4),
        B("Button15", "Nyomtató váltása ", "Button15Click", 4),
        B("btn_grafika", "Grafika (ki)", "btn_grafikaClick", 4),
        B("PngBitBtn2", "Kilépés", "PngBitBtn2Click", 4),
    };
    return list;
}

// Lists each handler name once, in the order of first appearance: the tree from top to bottom,
// then the buttons. "gyfelek1Click" is taken from entry 1.1, so the later one from "Button1" is
// ignored. The list is made anew on each call and belongs to the caller.
std::vector<QString> handlers() {
    std::vector<QString> out;
    // The set answers quickly whether a name was already taken, while the vector keeps the order.
    // The set alone would not do, because a QSet has no defined order.
    QSet<QString> seen;
    auto add = [&](const QString& h) {
        // Empty names come from separators, submenus and entries given by caption alone. Without
        // this test the first of them would put an empty string into the result.
        if (!h.isEmpty() && !seen.contains(h)) {
            seen.insert(h);
            out.push_back(h);
        }
    };
    // The lambda calls itself, and a lambda declared with auto cannot be used inside its own
    // initialiser, so it needs the declared type std::function. It captures itself and add by
    // reference, which is valid because it is used only while this function runs.
    std::function<void(const std::vector<Item>&)> walk = [&](const std::vector<Item>& items) {
        for (const Item& i : items) {
            add(i.handler);
            walk(i.children);
        }
    };
    // Walking the tree first decides the order of the result. "Button_kisz_2vClick" belongs to a
    // button but is also the handler of entry 3.6, so it stands among the menu names, while
    // "Button_kisz_1vClick" occurs only at a button and comes after all the names from the tree.
    walk(tree());
    for (const Button& b : buttons())
        add(b.handler);
    return out;
}

// Turns the shortcut text of an item into a key sequence. Without a shortcut the result is an
// empty sequence, which the caller has to take as "no key". The text has to be in a form Qt can
// parse, such as "Ctrl+E" or "Alt+B"; an unknown key name would not be reported here.
QKeySequence shortcutKey(const Item& item) {
    if (item.shortcut.isEmpty()) return {};
    // "Esc" is mapped straight to the key constant, so its result does not depend on how Qt parses
    // key names. The other texts go through the parser.
    return item.shortcut == QLatin1String("Esc") ? QKeySequence(Qt::Key_Escape) : QKeySequence(item.shortcut);
}

// Gives the key that Qt derives from a single "&" in a caption, which is Alt with the character
// after it: "&Alapadatok" gives Alt+A. A caption without such a mark, like "Zárás", gives an empty
// sequence. The result has the same type as that of shortcutKey, so the two can be compared
// directly.
QKeySequence mnemonicKey(const QString& caption) {
    return QKeySequence::mnemonic(caption);
}

// Returns the caption to display, without its mnemonic if that key is already a menu shortcut. Qt
// treats a key claimed by two shortcuts as ambiguous and does not simply trigger one of them, so
// the shortcut gets the key alone. "&Alapadatok" would claim Alt+A, which belongs to entry 3.2,
// and becomes "Alapadatok"; "Automatikus mentés &bekapcsolva" loses its mark because Alt+B belongs
// to 3.1. "&Súgó" claims Alt+S, which no entry uses, and stays as it is.
QString shownCaption(const QString& caption) {
    // The lambda is called on the spot and its result kept for later calls, so the tree is walked
    // only once. This cannot go out of date because the tree never changes. The set holds the
    // shortcuts of menu entries only; mnemonics of other captions are not in it.
    static const QSet<QKeySequence> taken = [] {
        QSet<QKeySequence> keys;
        std::function<void(const std::vector<Item>&)> walk = [&](const std::vector<Item>& items) {
            for (const Item& i : items) {
                // Using shortcutKey here keeps these keys in the same form as elsewhere, including
                // its special case for "Esc". The tree yields ten keys, of which only Alt+A and
                // Alt+B can ever equal a mnemonic, since a mnemonic always uses Alt.
                if (!i.shortcut.isEmpty()) keys.insert(shortcutKey(i));
                // The walk must go below the top level, because "Esc" is the only shortcut set
                // there; the other nine belong to entries inside submenus.
                walk(i.children);
            }
        };
        walk(tree());
        return keys;
    }();
    const QKeySequence key = mnemonicKey(caption);
    // The empty key is tested first, for captions that have no mnemonic at all. On this path the
    // text goes back untouched, with its "&" marks still in place for the widget to interpret.
    if (key.isEmpty() || !taken.contains(key)) return caption;
    // "&&" stands for a plain "&"; the single one marks the mnemonic.
    QString shown;
    for (int i = 0; i < caption.size(); ++i) {
        // Looking one character ahead is allowed only while one exists, so a "&" at the very end
        // fails this test and is copied like any other character. For "&Alapadatok" the test
        // succeeds at index 0, the mark is skipped, and copying goes on with the "A" at index 1,
        // so only the mark is lost and not the letter.
        if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size()) {
            if (caption.at(i + 1) == QLatin1Char('&')) shown += caption.at(++i);
            continue;
        }
        shown += caption.at(i);
    }
    return shown;
}

} // namespace mainmenu
