#include "lists/nutrition/intake_rows.h"

namespace nutrition {

namespace {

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

double num(db::DataSet& ds, const char* name) {
    return ds.field(QString::fromLatin1(name)).asFloat();
}

void put(db::DataSet& ds, const char* name, const std::optional<double>& v) {
    ds.field(QString::fromLatin1(name)).setValue(v ? QVariant(*v) : QVariant());
}

void putDerived(db::DataSet& ds, const Derived& d) {
    put(ds, "feherjeenergia", d.feherjeenergia);
    put(ds, "zsirenergia", d.zsirenergia);
    put(ds, "szenhidratenergia", d.szenhidratenergia);
    put(ds, "cukorenergia", d.cukorenergia);
    put(ds, "szenergia", d.szenergia);
    put(ds, "feherjeenergia_sz", d.feherjeenergia_sz);
    put(ds, "zsirenergia_sz", d.zsirenergia_sz);
    put(ds, "szenhidratenergia_sz", d.szenhidratenergia_sz);
    put(ds, "cukorenergia_sz", d.cukorenergia_sz);
    put(ds, "energia_kcal", d.energia_kcal);
    put(ds, "cso", d.cso);
}

Amounts amounts(db::DataSet& ds, const char* energy) {
    Amounts a;
    a.kaloria = num(ds, energy);
    a.feherje = num(ds, "FEHERJE");
    a.zsir = num(ds, "ZSIR");
    a.szenhidrat = num(ds, "SZENHIDRAT");
    a.cukor = num(ds, "CUKOR");
    a.koleszteri = num(ds, "KOLESZTERI");
    a.so = num(ds, "SO");
    a.t1 = num(ds, "T1");
    a.t2 = num(ds, "T2");
    a.teleZsir = num(ds, "TELE_ZSIR");
    a.tranZsir = num(ds, "TRAN_ZSIR");
    return a;
}

void putPortion(db::DataSet& ds, const Portion& p) {
    put(ds, "kaloria_adag", p.kaloria);
    put(ds, "feherje_adag", p.feherje);
    put(ds, "zsir_adag", p.zsir);
    put(ds, "szenhidrat_adag", p.szenhidrat);
    put(ds, "cukor_adag", p.cukor);
    put(ds, "koleszterin_adag", p.koleszterin);
    put(ds, "so_adag", p.so);
    put(ds, "tele_zsir_adag", p.teleZsir);
    put(ds, "tran_zsir_adag", p.tranZsir);
    put(ds, "cso_adag", p.cso);
}

} // namespace

void addMenuLineFields(db::DataSet& ds, const Variant& v) {
    addFloats(ds, kDerived, std::size(kDerived));
    ds.onCalcFields = [v](db::DataSet& d) {
        Stored s;
        s.energia = num(d, "ENERGIA");
        s.feherje = num(d, "FEHERJE");
        s.zsir = num(d, "ZSIR");
        s.szenhidrat = num(d, "SZENHIDRAT");
        s.cukor = num(d, "CUKOR");
        s.so = num(d, "SO");
        s.t2 = num(d, "T2");
        putDerived(d, derive(s, v));
    };
}

void addIssueHeadFields(db::DataSet& ds, const Variant& v, bool divide) {
    addFloats(ds, kPortion, std::size(kPortion));
    addFloats(ds, kDerived, std::size(kDerived));
    ds.onCalcFields = [v, divide](db::DataSet& d) {
        const double portions = divide ? num(d, "ADAGSZAM") : 1;
        // A document of no portions prints zeros.
        if (portions == 0) {
            putDerived(d, derive(Stored{}, v));
            put(d, "cso", std::nullopt);
            return;
        }
        const Portion p = perPortion(amounts(d, "KALORIA"), portions);
        putPortion(d, p);
        Stored s;
        s.energia = p.kaloria;
        s.feherje = p.feherje;
        s.zsir = p.zsir;
        s.szenhidrat = p.szenhidrat;
        s.cukor = p.cukor;
        Derived r = derive(s, v);
        r.cso = p.cso;
        putDerived(d, r);
    };
}

void addIssueLineFields(db::DataSet& ds) {
    addFloats(ds, kPortion, std::size(kPortion));
    const char* const energies[] = {"feherjeenergia", "zsirenergia", "szenhidratenergia", "cukorenergia"};
    addFloats(ds, energies, std::size(energies));
    ds.onCalcFields = [](db::DataSet& d) {
        double portions = num(d, "adagszam");
        if (portions == 0) portions = 1;
        const Portion p = perPortion(amounts(d, "KALORIA"), portions);
        putPortion(d, p);
        const LineEnergy e = lineEnergy(p, d.field(QStringLiteral("NEV")).asString());
        put(d, "feherjeenergia", e.feherje);
        put(d, "zsirenergia", e.zsir);
        put(d, "szenhidratenergia", e.szenhidrat);
        put(d, "cukorenergia", e.cukor);
    };
}

} // namespace nutrition
