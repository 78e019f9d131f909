#pragma once
// Shared pieces of the code-table tests: rows put straight into a table,
// keys sent to a control, and a fixture with the main window's stand-in
// (status line, mkodverem) and sounds switched on.
#include "app/fooldal.h"
#include "common/settings.h"
#include "support/scripted_modal.h"
#include "support/testdb.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStringList>

#include <vector>

namespace codetest {

struct Row {
    QString kod, nev;
    QVariant info = QVariant();
};

inline void insertRows(db::Connection& c, const QString& table, const std::vector<Row>& rows,
                       const QString& kod = QStringLiteral("KOD"), const QString& nev = QStringLiteral("NEV"),
                       const QString& info = QStringLiteral("INFORMACIO")) {
    for (const Row& r : rows)
        c.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)").arg(table, kod, nev, info),
               {r.kod, r.nev, r.info});
}

inline void key(QWidget* w, int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, k, mods, text);
    QApplication::sendEvent(w, &press);
}

// Types the characters one by one, as the keyboard would.
inline void typeText(QWidget* w, const QString& text) {
    for (QChar c : text) {
        const QChar up = c.toUpper();
        const int k = up.unicode() < 128 && up.isLetterOrNumber() ? up.unicode() : int(Qt::Key_unknown);
        key(w, k, Qt::NoModifier, QString(c));
    }
}

inline QStringList column(db::DataSet& t, const QString& field) {
    QStringList out;
    for (int i = 0; i < t.recordCount(); ++i)
        out << t.rowText(i, t.fieldIndex(field));
    return out;
}

inline long long count(db::Connection& c, const QString& sql) {
    return c.scalar(sql).toLongLong();
}

} // namespace codetest

class CodeFormTest : public SchemaTest {
  protected:
    void SetUp() override {
        SchemaTest::SetUp();
        session::current().hangkell = true;
        Fooldal.set(new TFooldal);
        Fooldal()->muveletsor->setMessage(QStringLiteral("->"));
    }
    void TearDown() override {
        delete Fooldal();
        session::current().hangkell = false;
        SchemaTest::TearDown();
    }
};
