/*
 * Adds calculated number fields to a list's dataset and fills them for a row whenever its
 * onCalcFields callback runs. The three public functions share one pattern: register the names,
 * then install a closure that reads the record through Calc, hands the numbers to derive,
 * perPortion or lineEnergy, and puts the results back. Positions found for one row are reused for
 * the next by a FieldPositions object the closure owns. Since onCalcFields is assigned, a dataset
 * takes one of these functions, not several.
 */
#include "lists/nutrition/intake_rows.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace nutrition {

namespace {

// These names and the ones putDerived writes must agree: a name written there but absent from the
// dataset makes the position lookup throw.
const char* const kDerived[] = {"feherjeenergia",
                                "zsirenergia",
                                "szenhidratenergia",
                                "cukorenergia",
                                "szenergia",
                                "feherjeenergia_sz",
                                "zsirenergia_sz",
                                "szenhidratenergia_sz",
                                "cukorenergia_sz",
                                "energia_kcal",
                                "cso"};
const char* const kPortion[] = {"kaloria_adag",   "feherje_adag",     "zsir_adag", "szenhidrat_adag",
                                "cukor_adag",     "koleszterin_adag", "so_adag",   "tele_zsir_adag",
                                "tran_zsir_adag", "cso_adag"};

void addFloats(db::DataSet& ds, const char* const* names, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (ds.fieldIndex(QString::fromLatin1(names[i])) < 0)
            ds.addCalcField(QString::fromLatin1(names[i]), db::FieldType::Float);
}

// Field positions by name, found once per dataset and field list: the
// calculation runs for every row fetched. Every row asks for the same names
// in the same order: the one after the last found is looked at first.
class FieldPositions {
  public:
    int at(db::DataSet& ds, const char* name) {
        // Positions hold for one dataset with one field count; the initial null and -1 make the
        // first call start afresh as well.
        if (&ds != m_ds || ds.fieldCount() != m_count) {
            m_positions.clear();
            m_ds = &ds;
            m_count = ds.fieldCount();
        }
        // A menu line reads 7 names and writes 11, so after 18 entries the next row starts again
        // at 0.
        if (m_next >= m_positions.size()) m_next = 0;
        // Names compare by address, not text, so callers pass string literals. The same text at
        // another address just gets its own entry with the same position.
        if (m_next < m_positions.size() && m_positions[m_next].first == name)
            return m_positions[m_next++].second;
        // A row that took another path, such as a document of 0 portions, leaves the usual order;
        // the scan finds the name and m_next resumes from there.
        for (size_t k = 0; k < m_positions.size(); ++k)
            if (m_positions[k].first == name) {
                m_next = k + 1;
                return m_positions[k].second;
            }
        const int i = ds.field(QString::fromLatin1(name)).index(); // throws when absent
        m_positions.emplace_back(name, i);
        m_next = m_positions.size();
        return i;
    }

  private:
    const db::DataSet* m_ds = nullptr;
    int m_count = -1;
    std::vector<std::pair<const char*, int>> m_positions;
    size_t m_next = 0;
};

// The row being calculated, its fields by name.
struct Calc {
    db::DataSet& ds;
    FieldPositions& at;
    double num(const char* name) const { return ds.field(at.at(ds, name)).asFloat(); }
    void put(const char* name, const std::optional<double>& v) const {
        ds.setValue(at.at(ds, name), v ? QVariant(*v) : QVariant());
    }
};

void putDerived(const Calc& c, const Derived& d) {
    c.put("feherjeenergia", d.feherjeenergia);
    c.put("zsirenergia", d.zsirenergia);
    c.put("szenhidratenergia", d.szenhidratenergia);
    c.put("cukorenergia", d.cukorenergia);
    c.put("szenergia", d.szenergia);
    c.put("feherjeenergia_sz", d.feherjeenergia_sz);
    c.put("zsirenergia_sz", d.zsirenergia_sz);
    c.put("szenhidratenergia_sz", d.szenhidratenergia_sz);
    c.put("cukorenergia_sz", d.cukorenergia_sz);
    c.put("energia_kcal", d.energia_kcal);
    c.put("cso", d.cso);
}

Amounts amounts(const Calc& c, const char* energy) {
    Amounts a;
    a.kaloria = c.num(energy);
    a.feherje = c.num("FEHERJE");
    a.zsir = c.num("ZSIR");
    a.szenhidrat = c.num("SZENHIDRAT");
    a.cukor = c.num("CUKOR");
    a.koleszteri = c.num("KOLESZTERI");
    a.so = c.num("SO");
    a.t1 = c.num("T1");
    a.t2 = c.num("T2");
    a.teleZsir = c.num("TELE_ZSIR");
    a.tranZsir = c.num("TRAN_ZSIR");
    return a;
}

void putPortion(const Calc& c, const Portion& p) {
    c.put("kaloria_adag", p.kaloria);
    c.put("feherje_adag", p.feherje);
    c.put("zsir_adag", p.zsir);
    c.put("szenhidrat_adag", p.szenhidrat);
    c.put("cukor_adag", p.cukor);
    c.put("koleszterin_adag", p.koleszterin);
    c.put("so_adag", p.so);
    c.put("tele_zsir_adag", p.teleZsir);
    c.put("tran_zsir_adag", p.tranZsir);
    c.put("cso_adag", p.cso);
}

} // namespace

void addMenuLineFields(db::DataSet& ds, const Variant& v) {
    addFloats(ds, kDerived, std::size(kDerived));
    ds.onCalcFields = [v, at = std::make_shared<FieldPositions>()](db::DataSet& d) {
        const Calc c{d, *at};
        Stored s;
        s.energia = c.num("ENERGIA");
        s.feherje = c.num("FEHERJE");
        s.zsir = c.num("ZSIR");
        s.szenhidrat = c.num("SZENHIDRAT");
        s.cukor = c.num("CUKOR");
        s.so = c.num("SO");
        s.t2 = c.num("T2");
        putDerived(c, derive(s, v));
    };
}

// With `divide` off the portions count as 1 and ADAGSZAM is not read. With it on, a KALORIA of
// 84000 over 200 portions gives a kaloria_adag of 420.
void addIssueHeadFields(db::DataSet& ds, const Variant& v, bool divide) {
    addFloats(ds, kPortion, std::size(kPortion));
    addFloats(ds, kDerived, std::size(kDerived));
    ds.onCalcFields = [v, divide, at = std::make_shared<FieldPositions>()](db::DataSet& d) {
        const Calc c{d, *at};
        const double portions = divide ? c.num("ADAGSZAM") : 1;
        // A document of no portions prints zeros.
        if (portions == 0) {
            putDerived(c, derive(Stored{}, v));
            // Must follow putDerived, which has just written a cso of its own. The return then
            // keeps a zero divisor away from perPortion and leaves the per-portion fields
            // unwritten.
            c.put("cso", std::nullopt);
            return;
        }
        const Portion p = perPortion(amounts(c, "KALORIA"), portions);
        putPortion(c, p);
        Stored s;
        s.energia = p.kaloria;
        s.feherje = p.feherje;
        s.zsir = p.zsir;
        s.szenhidrat = p.szenhidrat;
        s.cukor = p.cukor;
        Derived r = derive(s, v);
        // The Stored above got neither SO nor T2, so the cso from derive is replaced by the
        // per-portion one before anything is written.
        r.cso = p.cso;
        putDerived(c, r);
    };
}

// Registers four energy amounts but no szenergia and no shares, so putDerived cannot be used on
// these rows.
void addIssueLineFields(db::DataSet& ds) {
    addFloats(ds, kPortion, std::size(kPortion));
    const char* const energies[] = {"feherjeenergia", "zsirenergia", "szenhidratenergia", "cukorenergia"};
    addFloats(ds, energies, std::size(energies));
    ds.onCalcFields = [at = std::make_shared<FieldPositions>()](db::DataSet& d) {
        const Calc c{d, *at};
        double portions = c.num("adagszam");
        if (portions == 0) portions = 1;
        const Portion p = perPortion(amounts(c, "KALORIA"), portions);
        putPortion(c, p);
        const LineEnergy e = lineEnergy(p, d.field(QStringLiteral("NEV")).asString());
        c.put("feherjeenergia", e.feherje);
        c.put("zsirenergia", e.zsir);
        c.put("szenhidratenergia", e.szenhidrat);
        c.put("cukorenergia", e.cukor);
    };
}

} // namespace nutrition
