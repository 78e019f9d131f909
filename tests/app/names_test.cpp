// Forms, pickers and handlers are reached by name: a name that no longer
// resolves fails only when someone clicks. Straight after a start, before
// anything else was made, every name the code uses must resolve through the
// registry: the menu's and buttons' handlers, the handlers the code runs by
// name, the pickers, and every form reference the headers declare (a form
// of the start set, or one a launcher makes on demand); then every form of
// the start set is made. The names the code passes to the picker and the
// launcher, and the references' names, are read from its sources, so a new
// caller is checked without a line here.
#include "app/mainmenu.h"
#include "app/startup.h"
#include "common/launch.h"
#include "common/registry.h"
#include "platform/db/dataset.h"
#include "platform/db/server.h"
#include "platform/ui/form.h"
#include "support/scripted_modal.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// ---- reading the sources

// The text with its comments blanked; string literals are kept.
QString withoutComments(const QString& text) {
    QString out = text;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == '"' || c == '\'') {
            if (c == '"' && i > 0 && text[i - 1] == 'R') { // R"delim( … )delim"
                const qsizetype open = text.indexOf('(', i);
                const QString end = ')' + text.mid(i + 1, open - i - 1) + '"';
                const qsizetype close = text.indexOf(end, open);
                i = close < 0 ? n : close + end.size() - 1;
                continue;
            }
            for (++i; i < n && text[i] != c && text[i] != '\n'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '/' && i + 1 < n && (text[i + 1] == '/' || text[i + 1] == '*')) {
            const bool line = text[i + 1] == '/';
            const qsizetype end = line ? text.indexOf('\n', i) : text.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : line ? end : end + 2;
            for (qsizetype k = i; k < stop; ++k)
                if (out[k] != '\n') out[k] = ' ';
            i = stop - 1;
        }
    }
    return out;
}

// The arguments of the call whose "(" is at `open`, split at the commas of
// its own level; `end` gets the position after the ")".
QStringList arguments(const QString& text, qsizetype open, qsizetype* end = nullptr) {
    QStringList args;
    QString current;
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == '"') { // a literal whole, with its brackets and commas
            const qsizetype from = i;
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
            current += text.mid(from, i - from + 1);
            continue;
        }
        if (c == '(' || c == '{' || c == '[') {
            if (depth++ == 0) continue;
        } else if (c == ')' || c == '}' || c == ']') {
            if (--depth == 0) {
                args << current.trimmed();
                if (end) *end = i + 1;
                return args;
            }
        } else if (c == ',' && depth == 1) {
            args << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    return {};
}

struct Source {
    QString path; // under src/
    QString text; // without comments
};

std::vector<Source> sources() {
    std::vector<Source> out;
    const QString root = QStringLiteral(PELVAR_SOURCE_DIR "/src/");
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly)) continue;
        out.push_back({f.fileName().mid(root.size()), withoutComments(QString::fromUtf8(f.readAll()))});
    }
    return out;
}

// A name the code passes to a routine, with where it does so.
struct Use {
    QString name;
    QString where; // "master/hetek.cpp:107"
};

struct Uses {
    std::vector<Use> names;
    QStringList unread; // calls whose name the test cannot trace to a literal
};

// A form reference a header declares, `registry::FormRef<T> variable{"name"}`.
struct Ref {
    QString variable, name, where;
};

// The text with its string literals blanked too.
QString withoutLiterals(const QString& text) {
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out[i] != '"') continue;
        for (++i; i < out.size() && out[i] != '"' && out[i] != '\n'; ++i) {
            if (out[i] == '\\') out[i++] = ' ';
            if (i < out.size()) out[i] = ' ';
        }
    }
    return out;
}

QString lineOf(const Source& s, qsizetype pos) {
    return s.path + ':' + QString::number(s.text.left(pos).count('\n') + 1);
}

std::vector<Ref> formRefs(const std::vector<Source>& all) {
    static const QRegularExpression declaration(
        QStringLiteral(R"re(\bFormRef\s*<[^;{}()]*>\s+([A-Za-z_]\w*)\s*\{\s*"([^"]*)"\s*\})re"));
    std::vector<Ref> refs;
    for (const Source& s : all)
        for (QRegularExpressionMatchIterator it = declaration.globalMatch(s.text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            refs.push_back({m.captured(1), m.captured(2), lineOf(s, m.capturedStart())});
        }
    return refs;
}

// The registry name of each reference variable, for the calls that pass a reference instead of a name.
std::map<QString, QString>& refNames() {
    static std::map<QString, QString> names;
    return names;
}

// Where the sources hand a reference on rather than read its form: stored
// into (`ref.set(…)`) or passed to a routine that makes or stores the form
// (`launch::onDemand({}, ref)`); the first such place, or nothing.
QString handedOn(const std::vector<Source>& all, const QString& variable) {
    const QRegularExpression use(
        QStringLiteral(R"(\b%1\s*\.\s*set\s*\(|[(,]\s*%1\s*[),])").arg(QRegularExpression::escape(variable)));
    for (const Source& s : all) {
        const QString code = withoutLiterals(s.text);
        if (const QRegularExpressionMatch m = use.match(code); m.hasMatch())
            return lineOf(s, m.capturedStart());
    }
    return QString();
}

// The name an argument gives: a literal; a local variable's initial value;
// a parameter of the function around the call, as each call of that
// function gives it (in the same file, else in any file: a member of a
// shared base called by its subclasses); or a menu item's or button's
// handler (`item.handler`), which the menu's own check covers.
void follow(const std::vector<Source>& all, const Source& s, const QString& arg, qsizetype at, Uses& uses,
            int depth = 0) {
    static const QRegularExpression literal(
        QStringLiteral(R"(^(?:QStringLiteral|QString::fromLatin1|QString::fromUtf8|QLatin1String)?)"
                       R"re(\s*\(?\s*"([^"]*)"\s*\)?$)re"));
    static const QRegularExpression identifier(QStringLiteral(R"(^[A-Za-z_]\w*$)"));
    static const QRegularExpression menuHandler(QStringLiteral(R"(^[A-Za-z_]\w*\s*(?:\.|->)\s*handler$)"));
    if (const QRegularExpressionMatch m = literal.match(arg); m.hasMatch()) {
        uses.names.push_back({m.captured(1), lineOf(s, at)});
        return;
    }
    if (const auto ref = refNames().find(arg); ref != refNames().end()) { // a form reference
        uses.names.push_back({ref->second, lineOf(s, at)});
        return;
    }
    if (menuHandler.match(arg).hasMatch()) return;
    if (depth < 4 && identifier.match(arg).hasMatch()) {
        // The last definition of the name before the call: a local variable or a parameter.
        const QRegularExpression local(
            QStringLiteral(R"(\b(?:QString|auto)\s*&?\s+%1\s*=\s*([^;]+);)").arg(arg));
        const QRegularExpression head(
            QStringLiteral(R"(([A-Za-z_]\w*)\s*\(([^()]*\bQString\s*&?\s*%1\b[^()]*)\)\s*(?:const\s*)?\{)")
                .arg(arg));
        QRegularExpressionMatch variable, function;
        for (QRegularExpressionMatchIterator it = local.globalMatch(s.text.left(at)); it.hasNext();)
            variable = it.next();
        for (QRegularExpressionMatchIterator it = head.globalMatch(s.text.left(at)); it.hasNext();)
            function = it.next();
        if (variable.hasMatch() &&
            (!function.hasMatch() || variable.capturedStart() > function.capturedStart())) {
            follow(all, s, variable.captured(1).trimmed(), at, uses, depth + 1);
            return;
        }
        if (function.hasMatch()) {
            const QStringList params = arguments(s.text, function.capturedStart(2) - 1);
            qsizetype index = -1;
            for (qsizetype i = 0; i < params.size(); ++i)
                if (QRegularExpression(QStringLiteral(R"(\b%1$)").arg(arg)).match(params[i]).hasMatch())
                    index = i;
            const QRegularExpression call(QStringLiteral(R"(\b%1\s*\()").arg(function.captured(1)));
            static const QRegularExpression declaration(
                QStringLiteral(R"(^(?:const\s+)?QString\s*&?\s*\w+$)"));
            const auto followCalls = [&](const Source& in) {
                bool called = false;
                for (QRegularExpressionMatchIterator it = call.globalMatch(in.text); it.hasNext();) {
                    const QRegularExpressionMatch c = it.next();
                    if (&in == &s && c.capturedStart() == function.capturedStart(1)) continue; // the head
                    const QStringList args = arguments(in.text, c.capturedEnd() - 1);
                    if (index < 0 || index >= args.size()) continue;
                    if (declaration.match(args[index]).hasMatch()) continue; // a declaration, no call
                    called = true;
                    follow(all, in, args[index], c.capturedStart(), uses, depth + 1);
                }
                return called;
            };
            if (followCalls(s)) return;
            bool called = false;
            for (const Source& other : all)
                if (&other != &s && followCalls(other)) called = true;
            if (called) return;
        }
    }
    uses.unread << lineOf(s, at) + ": " + arg;
}

// Every name the sources pass as the first argument of `routine`.
Uses usesOf(const std::vector<Source>& all, const QString& routine) {
    Uses uses;
    const QRegularExpression call(QRegularExpression::escape(routine) + QStringLiteral(R"(\s*\()"));
    for (const Source& s : all)
        for (QRegularExpressionMatchIterator it = call.globalMatch(s.text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QStringList args = arguments(s.text, m.capturedEnd() - 1);
            follow(all, s, args.value(0), m.capturedStart(), uses);
        }
    return uses;
}

// ---- the test

class NamesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        db::Server::start();
        QFile f("login_emb.conf");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("names\n");
    }
    void TearDown() override {
        startup::closeForms();
        QFile::remove("login_emb.conf");
    }
};

TEST_F(NamesTest, EveryNameTheCodeUsesResolvesFromAFreshStart) {
    ScriptedModal modal;
    ASSERT_TRUE(startup::start(*qApp));
    const std::vector<Source> all = sources();
    ASSERT_GT(all.size(), 300u) << "the sources were not found under " PELVAR_SOURCE_DIR;
    const std::vector<Ref> refs = formRefs(all);
    EXPECT_GT(refs.size(), 60u);
    refNames().clear();
    for (const Ref& r : refs)
        refNames().emplace(r.variable, r.name);
    const QStringList startSet = registry::startFormNames();
    EXPECT_GT(startSet.size(), 40);
    // Nothing was asked for yet but the main window and what its start made.
    EXPECT_LT(registry::liveForms().size(), 5) << registry::liveForms().join(' ').toStdString();

    // The main window's menu items and buttons, and the handlers the code runs by name.
    for (const QString& handler : mainmenu::handlers())
        EXPECT_TRUE(registry::hasLauncher(handler)) << "menu handler: " << handler.toStdString();
    const Uses run = usesOf(all, QStringLiteral("registry::runLauncher"));
    EXPECT_FALSE(run.names.empty());
    for (const Use& u : run.names)
        EXPECT_TRUE(registry::hasLauncher(u.name)) << u.where.toStdString() << ": " << u.name.toStdString();

    // The pickers, each reached by its name alone: a registered one, or a
    // start-set form with the search edit "betuk" and the table "Table1" the
    // pick protocol reads.
    const Uses picked = usesOf(all, QStringLiteral("launch::pick"));
    std::map<QString, QString> pickers; // name -> first use
    for (const Use& u : picked.names)
        pickers.emplace(u.name, u.where);
    EXPECT_GT(pickers.size(), 15u);
    for (const auto& [name, where] : pickers) {
        SCOPED_TRACE(where.toStdString() + ": picker " + name.toStdString());
        EXPECT_TRUE(launch::hasPicker(name));
        if (launch::pickerNames().contains(name)) continue;
        ui::Form* form = launch::pickerForm(name);
        if (!form) continue;
        EXPECT_NE(form->findChild<QLineEdit*>(QStringLiteral("betuk")), nullptr);
        EXPECT_NE(form->findChild<db::DataSet*>(QStringLiteral("Table1")), nullptr);
    }
    EXPECT_TRUE(run.unread.isEmpty() && picked.unread.isEmpty())
        << "names the test cannot read:\n"
        << (run.unread + picked.unread).join('\n').toStdString();

    // Each form reference names one form: one of the start set, or one that
    // the code makes on demand through the reference itself.
    std::map<QString, QString> declared; // name -> where
    for (const Ref& r : refs) {
        SCOPED_TRACE(r.where.toStdString() + ": form reference " + r.variable.toStdString() + "{\"" +
                     r.name.toStdString() + "\"}");
        const auto [first, fresh] = declared.emplace(r.name, r.where);
        EXPECT_TRUE(fresh) << "the name is declared already at " << first->second.toStdString();
        if (startSet.contains(r.name)) continue;
        EXPECT_FALSE(handedOn(all, r.variable).isEmpty())
            << "neither a start-set form nor made on demand: it reads as null wherever it is used";
    }

    // Every form of the start set is made when asked for, without an error.
    for (const QString& name : startSet)
        EXPECT_NE(registry::form(name), nullptr) << "start-set form not made: " << name.toStdString();
    for (const ui::MessageRequest& m : modal.messages)
        EXPECT_NE(m.icon, ui::MsgIcon::Error) << m.text.toStdString();
}

} // namespace
