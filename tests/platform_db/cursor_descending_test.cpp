// Index orders with descending fields: the view order, ties, a post that
// re-places its row, the nearest match, and the plain order coming back.
#include "platform/db/memtable.h"

#include <gtest/gtest.h>

using db::FieldType;

namespace {

struct Rows {
    db::MemTable t;
    Rows() {
        t.addField("NEV", FieldType::String, 20);
        t.addField("AR", FieldType::Float);
        t.open();
        const struct {
            const char* nev;
            double ar;
        } rows[] = {{"alma", 10}, {"Barack", 20}, {"Alma", 30}, {"dió", 20}, {"Cékla", 10}};
        for (const auto& r : rows) {
            t.append();
            t.field("NEV").setValue(QString::fromUtf8(r.nev));
            t.field("AR").setValue(r.ar);
            t.post();
        }
    }
    QStringList names() {
        QStringList out;
        for (int i = 0; i < t.recordCount(); ++i)
            out << t.rowText(i, 0);
        return out;
    }
};

} // namespace

TEST(CursorDescending, PerFieldDirections) {
    Rows r;
    r.t.setIndexFieldNames("AR; NEV", {true, false});
    EXPECT_EQ(r.names(), QStringList({"Alma", "Barack", "dió", "alma", "Cékla"}));
    EXPECT_EQ(r.t.indexDescending(), std::vector<bool>({true}));
    // Equal keys keep the stored order, also in a descending field.
    r.t.setIndexFieldNames("NEV", {true});
    EXPECT_EQ(r.names(), QStringList({"dió", "Cékla", "Barack", "alma", "Alma"}));
    // A posted row moves to its place in the descending order.
    r.t.locateExact("NEV", "Barack");
    r.t.edit();
    r.t.field("NEV").setValue("Eper");
    r.t.post();
    EXPECT_EQ(r.names(), QStringList({"Eper", "dió", "Cékla", "alma", "Alma"}));
    EXPECT_EQ(r.t.field("NEV").asString(), "Eper");
    // The nearest match follows the order: the first row not before the key.
    r.t.findNearest({"D"});
    EXPECT_EQ(r.t.field("NEV").asString(), "Cékla");
    // The plain call is ascending again.
    r.t.setIndexFieldNames("NEV");
    EXPECT_TRUE(r.t.indexDescending().empty());
    EXPECT_EQ(r.names(), QStringList({"alma", "Alma", "Cékla", "dió", "Eper"}));
}
