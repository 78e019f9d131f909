/*
 * Turns an article and a line's quantity into price, value, nutrients and allergens, and holds the
 * limits and messages for typed numbers. ArticleCatalog reads articles into memory and answers by
 * whole code; calculateLine() takes such an article, applies the waste to its nutrients and picks
 * its price by PriceSource. The column list, the row reader and the nutrient table depend on one
 * shared order, so a change in one has to be carried into the others.
 */
#include "master/recipe_calc.h"

#include <QSet>

#include <cmath>

namespace recipes {

// A text shorter than three letters is compared whole, so an empty setting ends at Accounting, as
// does "mab" in small letters.
PriceSource priceSource(const QString& arforras) {
    const QString s = arforras.left(3);
    if (s == QLatin1String("MAB")) return PriceSource::HighestPurchase;
    if (s == QLatin1String("UTB")) return PriceSource::LastPurchase;
    if (s == QLatin1String("KAL")) return PriceSource::PreCalculation;
    if (s == QLatin1String("ELA")) return PriceSource::Sale;
    return PriceSource::Accounting;
}

// Has to name the column that addRows() reads into the field Article::price() returns for the same
// source.
QString priceColumn(PriceSource source) {
    switch (source) {
    case PriceSource::HighestPurchase:
        return QStringLiteral("MAXBESZAR");
    case PriceSource::LastPurchase:
        return QStringLiteral("UTBESZAR");
    case PriceSource::PreCalculation:
        return QStringLiteral("BESZAR");
    case PriceSource::Sale:
        return QStringLiteral("ELADAR");
    case PriceSource::Accounting:
        break;
    }
    return QStringLiteral("EGYSEGAR");
}

// The rows follow the order of enum Nutrient, because Nutrients is indexed by it and addRows()
// reads the columns by position.
const std::array<NutrientColumn, kNutrientCount>& nutrientColumns() {
    static const std::array<NutrientColumn, kNutrientCount> columns = {{{"ENERGIA", "KALORIA"},
                                                                        {"ZSIR", "ZSIR"},
                                                                        {"KOLESZTERI", "KOLESZTERI"},
                                                                        {"SZENHIDRAT", "SZENHIDRAT"},
                                                                        {"FEHERJE", "FEHERJE"},
                                                                        {"SO", "SO"},
                                                                        {"CUKOR", "CUKOR"},
                                                                        {"TELE_ZSIR", "TELE_ZSIR"},
                                                                        {"TRAN_ZSIR", "TRAN_ZSIR"},
                                                                        {"T2", "T2"},
                                                                        // Articles keep calcium in T1.
                                                                        {"T3", "T1"}}};
    return columns;
}

Nutrients& Nutrients::operator+=(const Nutrients& o) {
    for (size_t i = 0; i < v.size(); ++i)
        v[i] += o.v[i];
    return *this;
}

Nutrients Nutrients::operator*(double f) const {
    Nutrients r;
    for (size_t i = 0; i < v.size(); ++i)
        r.v[i] = v[i] * f;
    return r;
}

// A zero divisor is not caught here; portionDivisor() turns 0 portions into 1 beforehand.
Nutrients Nutrients::operator/(double d) const {
    Nutrients r;
    for (size_t i = 0; i < v.size(); ++i)
        r.v[i] = v[i] / d;
    return r;
}

double Article::price(PriceSource source) const {
    switch (source) {
    case PriceSource::HighestPurchase:
        return maxbeszar;
    case PriceSource::LastPurchase:
        return utbeszar;
    case PriceSource::PreCalculation:
        return beszar;
    case PriceSource::Sale:
        return eladar;
    case PriceSource::Accounting:
        break;
    }
    return egysegar;
}

namespace {

// The positions are fixed for addRows(): 0-9 are the named columns, 10-20 the eleven nutrients and
// 21-29 the nine allergens. A column put in between shifts everything after it.
QString articleColumns() {
    QStringList cols = {QStringLiteral("KOD"),      QStringLiteral("NEV"),      QStringLiteral("MEGYSEG"),
                        QStringLiteral("KESZLET"),  QStringLiteral("EGYSEGAR"), QStringLiteral("MAXBESZAR"),
                        QStringLiteral("UTBESZAR"), QStringLiteral("BESZAR"),   QStringLiteral("ELADAR"),
                        QStringLiteral("HULLADEK")};
    for (const auto& c : nutrientColumns())
        cols << QString::fromLatin1(c.article);
    for (int i = 1; i <= kAllergenPlaces; ++i)
        cols << QStringLiteral("ALERG%1").arg(i);
    return cols.join(QStringLiteral(", "));
}

void addRows(ArticleCatalog& catalog, const db::Result& r) {
    for (size_t row = 0; row < r.rowCount(); ++row) {
        auto num = [&](int col) { return r.value(row, col).toDouble(); };
        Article a;
        a.kod = r.value(row, 0).toString();
        a.nev = r.value(row, 1).toString();
        a.megyseg = r.value(row, 2).toString();
        a.keszlet = num(3);
        a.egysegar = num(4);
        a.maxbeszar = num(5);
        a.utbeszar = num(6);
        a.beszar = num(7);
        a.eladar = num(8);
        a.hulladek = num(9);
        for (int i = 0; i < kNutrientCount; ++i)
            a.perUnit[i] = num(10 + i);
        for (int i = 0; i < kAllergenPlaces; ++i)
            a.allergens[size_t(i)] = r.value(row, 10 + kNutrientCount + i).toString().trimmed();
        // The rows arrive in id order and add() ignores a key it already has, so of two articles
        // with the same key the one with the lower id stays.
        catalog.add(a);
    }
}

} // namespace

ArticleCatalog ArticleCatalog::load(db::Connection& conn) {
    ArticleCatalog catalog;
    // Through the binary protocol: the master's many prices and nutrients
    // are not written out as text by the server.
    addRows(catalog,
            *conn.selectBinary(QStringLiteral("SELECT %1 FROM cikktorzs ORDER BY id").arg(articleColumns())));
    return catalog;
}

ArticleCatalog ArticleCatalog::load(db::Connection& conn, const QStringList& codes) {
    ArticleCatalog catalog;
    QStringList wanted;
    QSet<QString> seen;
    // Codes are compared by key, so two spellings of one key take one place in the query; empty
    // codes are dropped. With nothing left no query runs and the catalog stays empty.
    for (const QString& c : codes)
        if (!codeKey(c).isEmpty() && !seen.contains(codeKey(c))) {
            seen.insert(codeKey(c));
            wanted << c;
        }
    // The server's comparison is looser than a whole key (accents); find() decides.
    constexpr int kSlice = 500;
    // Keeps the number of parameters per statement bounded: 1200 codes are read as 500, 500 and
    // 200.
    for (int from = 0; from < wanted.size(); from += kSlice) {
        const QStringList slice = wanted.mid(from, kSlice);
        QVariantList params;
        for (const QString& c : slice)
            params << c;
        // One mark per code with the last comma cut off: three codes give "?,?,?". The slice holds
        // at least one code here, so the IN list is not empty.
        const QString marks = QStringLiteral("?,").repeated(int(slice.size())).chopped(1);
        addRows(catalog, *conn.select(QStringLiteral("SELECT %1 FROM cikktorzs WHERE KOD IN (%2) ORDER BY id")
                                          .arg(articleColumns(), marks),
                                      params));
    }
    return catalog;
}

void ArticleCatalog::add(const Article& article) {
    const QString key = codeKey(article.kod);
    if (key.isEmpty() || m_index.contains(key)) return;
    // The index keeps positions and not pointers, because push_back() may move the articles in
    // memory.
    m_index.insert(key, int(m_articles.size()));
    m_articles.push_back(article);
}

// The pointer leads into the catalog's own vector: it is valid only while the catalog lives and
// until the next add() that stores an article.
const Article* ArticleCatalog::find(const QString& code) const {
    const auto it = m_index.constFind(codeKey(code));
    return it == m_index.constEnd() ? nullptr : &m_articles[size_t(*it)];
}

// The parameter is wider than the stored small integer, so 32768 arrives unchanged and is refused
// instead of wrapping round.
bool isValidPortions(qint64 adagszam) {
    return adagszam >= 0 && adagszam <= kMaxPortions;
}

QString portionsMessage() {
    return QStringLiteral("Az adagszám 0 és %1 közötti egész szám lehet.").arg(kMaxPortions);
}

// A NaN fails both comparisons and is refused as well.
bool isValidLineQuantity(double quantity) {
    return quantity >= 0 && quantity <= kMaxLineQuantity;
}

// The limit is written into the text by hand and has to be changed together with kMaxLineQuantity.
QString lineQuantityMessage() {
    return QStringLiteral("A recept sorának mennyisége 0 és 99 999 közötti szám lehet (a tétel "
                          "mértékegységében).");
}

// 100 is excluded because the factor would become 0 and wipe out the line's nutrients.
bool isValidWaste(double percent) {
    return percent >= 0 && percent < 100;
}

double appliedWaste(double lineWaste, double articleWaste) {
    return lineWaste != 0 ? lineWaste : articleWaste;
}

std::optional<double> wasteFactor(double lineWaste, double articleWaste) {
    const double w = appliedWaste(lineWaste, articleWaste);
    // Checked after the choice, so an invalid percentage on the line is not replaced by a valid
    // one of the article. A valid 20 gives the factor 0.8.
    if (!isValidWaste(w)) return std::nullopt;
    return (100 - w) / 100;
}

std::optional<LineValues> calculateLine(const Article& article, double quantity, double lineWaste,
                                        PriceSource source) {
    const auto factor = wasteFactor(lineWaste, article.hulladek);
    if (!factor) return std::nullopt;
    LineValues v;
    // Waste reduces what is eaten but not what is paid: 2 units at 25 percent waste, 10 kJ and a
    // price of 400 per unit give 15 kJ and a value of 800.
    v.nutrients = article.perUnit * (quantity * *factor);
    v.waste = appliedWaste(lineWaste, article.hulladek);
    v.price = article.price(source);
    v.value = quantity * v.price;
    v.allergens = article.allergens;
    return v;
}

double portionDivisor(double adagszam) {
    return adagszam == 0 ? 1 : adagszam;
}

bool AllergenCollector::add(const QString& code) {
    const QString c = code.trimmed();
    if (c.isEmpty()) return false;
    // Letter case is ignored and the spelling that came first is kept.
    for (const QString& have : m_all)
        if (have.compare(c, Qt::CaseInsensitive) == 0) return false;
    m_all << c;
    // m_codes stays the first nine entries of m_all; a tenth distinct code goes into m_all alone
    // and still returns true.
    if (m_codes.size() < kAllergenPlaces) m_codes << c;
    return true;
}

void AllergenCollector::addAll(const AllergenCodes& codes) {
    for (const QString& c : codes)
        add(c);
}

AllergenCodes AllergenCollector::columns() const {
    AllergenCodes out;
    for (int i = 0; i < m_codes.size() && i < kAllergenPlaces; ++i)
        out[size_t(i)] = m_codes[i];
    return out;
}

QString markMissingLine(const QString& name, int width) {
    if (name.contains(QLatin1String("(#)"))) return name.left(width);
    // The sign takes four places, so at width 50 a name of 48 characters loses its last two.
    return (kMissingSign + name).left(width);
}

// Stricter than markMissingLine(): "Leves (#)" stays as it is on a line, but becomes "(#) Leves
// (#)" on a head.
QString markMissingHead(const QString& name, int width) {
    if (name.startsWith(QLatin1String("(#)"))) return name.left(width);
    return (kMissingSign + name).left(width);
}

// Surrounding blanks and a minus sign are accepted; an empty text, "12.5" and "25%" give nullopt.
std::optional<int> parseMargin(const QString& text) {
    bool ok = false;
    const int m = text.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return m;
}

double salePrice(double cost, int marginPercent) {
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    return std::nearbyint(cost * ((marginPercent + 100) / 100.0));
}

// The units must match exactly, letter case and blanks included, and each pair works in the listed
// direction only: 25 "dkg" are 0.25 "kg", but "kg" to "dkg" gives nullopt.
std::optional<double> deliveryFactor(const QString& megyseg, const QString& kiszMegys) {
    static const struct {
        const char *from, *to;
        double factor;
    } pairs[] = {{"dkg", "dkg", 1},    {"dkg", "kg", 0.01}, {"dl", "dl", 1},
                 {"dl", "liter", 0.1}, {"liter", "dl", 10}, {"db", "db", 1}};
    for (const auto& p : pairs)
        if (megyseg == QLatin1String(p.from) && kiszMegys == QLatin1String(p.to)) return p.factor;
    return std::nullopt;
}

} // namespace recipes
