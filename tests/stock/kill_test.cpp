// A program killed in the middle of a posting. A child process posts and
// dies; a second child starts as the program does (the start-up repair, the
// unfinished posting taken back and reported); the tables must be wholly as
// before or as after the posting.
//
// Two ways of dying: after one of the posting's write steps (between
// statements), and at one of the embedded server's disk operations on the
// database's files (a write inside a statement, a rename or delete of a
// repair), which the child intercepts in the server library and never does.
#include "app/maintenance.h"
#include "app/schemafix.h"
#include "common/journal.h"
#include "data/database.h"
#include "lists/stock/closing_lists.h"
#include "master/code_swap.h"
#include "master/recipe_tools.h"
#include "master/unit_change.h"
#include "menus/register_days.h"
#include "platform/db/server.h"
#include "stock/closing_stock.h"
#include "stock/closing_table.h"
#include "stock/inventory.h"
#include "stock/issue_documents.h"
#include "stock/issue_summary.h"
#include "stock/month_close.h"
#include "stock/price_checks.h"
#include "stock/receipt_totals.h"
#include "stock/regeneration.h"
#include "stockfixture.h"
#include "support/children.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <elf.h>
#include <link.h>
#include <sys/mman.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

const char* kDirVar = "PELVAR_KILL_DIR";
const QString kDatabase = QStringLiteral("killdb");

QString env(const char* name) {
    return qEnvironmentVariable(name);
}

stock::Values line(const QString& kod, double q, double p) {
    return {{"CIKKSZAM", kod}, {"NEV", kod}, {"KESZLET", q}, {"EGYSEGAR", p}};
}

stock::DocumentChange receipt(std::vector<stock::Values> lines) {
    stock::DocumentChange c;
    c.head = {{"AVKOD", "00001"}, {"DATUM", stocktest::kToday}, {"FIZMOD", "Átutalás"}};
    c.lines = std::move(lines);
    return c;
}

// The stored receipt lines as "code:quantity" in entry order.
QString storedLines(db::Connection& c) {
    return c.scalar("SELECT GROUP_CONCAT(CONCAT(CIKKSZAM, ':', KESZLET) ORDER BY id) FROM kbtet").toString();
}

// The table files of a database folder copied into toDir (made when missing).
bool copyTableFiles(const QDir& from, const QString& toDir) {
    if (!QDir().mkpath(toDir)) return false;
    for (const QString& f : from.entryList({"*.frm", "*.MYD", "*.MYI"}, QDir::Files))
        std::filesystem::copy_file(from.filePath(f).toStdString(), (toDir + '/' + f).toStdString(),
                                   std::filesystem::copy_options::overwrite_existing);
    return true;
}

// The postings the step trials cut: a new receipt, the modification of
// 19-00001 and its reversal (19-00002), with the lines before and after and
// the line each cut must leave at the next start: before the journal row
// (step 0) none of it was written, after it the posting is taken back, after
// its last step (the journal row removed) it is whole and nothing is said.
struct StepCase {
    const char* op;
    const char* before; // the stored lines ("code:quantity" in entry order)
    const char* after;
    int headsBefore, headsAfter;
    const char* notDone;
    const char* takenBack;
};
const StepCase kStepCases[] = {
    {"new", "", "A1:7,A3:1", 0, 1, "Bevételezés 19-00001 (új): nem történt meg.",
     "Bevételezés 19-00001 (új): visszavonva, a bizonylat a könyvelés előtti állapotában van."},
    {"modify", "A1:5,A2:2", "A1:7,A3:1", 1, 1,
     "Bevételezés 19-00001 (módosítás): a módosítás nem történt meg, a bizonylat a módosítás előtti "
     "állapotában van.",
     "Bevételezés 19-00001 (módosítás): visszavonva, a módosítás nem történt meg, a bizonylat a módosítás "
     "előtti állapotában van."},
    {"reverse", "A1:5,A2:2", "A1:5,A2:2,A1:-5,A2:-2", 1, 2,
     "Bevételezés 19-00002 (a(z) 19-00001 sztornója): a sztornó nem történt meg, a(z) 19-00001 bevételezés a "
     "sztornó előtti állapotában van.",
     "Bevételezés 19-00002 (a(z) 19-00001 sztornója): visszavonva, a sztornó nem történt meg, a(z) 19-00001 "
     "bevételezés a sztornó előtti állapotában van."},
};

const StepCase& stepCase(const QString& op) {
    for (const StepCase& c : kStepCases)
        if (op == QLatin1String(c.op)) return c;
    return kStepCases[0];
}

// The kitchen of the step trials: three articles with their stock (the
// modification and the reversal start from receipt 19-00001 too). Made once
// in the parent; each child gets a copy of its table files.
void fillStepKitchen(db::Connection& c) {
    schema::insertDefaultRows(c, stocktest::kToday);
    c.exec("UPDATE `system` SET BIZELOSZAM = '19', RAKTARSZAM = '00001', LEZARTHO = '2019-05-31'");
    for (const char* a : {"A1", "A2", "A3"}) {
        c.exec("INSERT INTO cikktorzs (KOD, NEV, KESZLET, OKESZLET, ERTEK, OERTEK, EGYSEGAR) VALUES (?, ?, "
               "10, 10, "
               "100, 100, 10)",
               {a, a});
        c.exec("INSERT INTO lastrk (CIKKSZAM, KESZLET) VALUES (?, 10)", {a});
    }
}

// The first child: the posting that is cut, on a copy of the kitchen.
TEST(KillChild, Post) {
    if (env(kDirVar).isEmpty()) GTEST_SKIP() << "run by KillSafety";
    QDir::setCurrent(env(kDirVar));
    db::Server::start();
    db::Connection& c = db::Connection::main();
    c.openEmbedded(kDatabase);
    stock::PostingService service(c);
    const QString op = env("PELVAR_KILL_OP");
    // Steps: the trace (0), the journal row, head, new lines, (old lines,)
    // articles, counters, the journal row removed. A cut of -1 counts them.
    const int cut = env("PELVAR_KILL_STEP").toInt();
    stock::PostingService::afterWriteStep() = [cut](int step) {
        if (step == cut) ::kill(::getpid(), SIGKILL);
        if (cut < 0) {
            QFile steps("steps");
            if (steps.open(QIODevice::WriteOnly | QIODevice::Truncate)) steps.write(QByteArray::number(step));
        }
    };
    auto change = receipt({line("A1", 7, 12), line("A3", 1, 20)});
    if (op == "modify") {
        change.op = stock::DocumentChange::Op::Modify;
        change.kod = "19-00001";
    } else if (op == "reverse") {
        change = receipt({line("A1", -5, 10), line("A2", -2, 30)});
        change.head.insert("STORNO", "19-00001");
    }
    ASSERT_TRUE(service.post(change).ok);
}

// The second child: the start of the program after the kill.
TEST(KillChild, Check) {
    if (env(kDirVar).isEmpty()) GTEST_SKIP() << "run by KillSafety";
    QDir::setCurrent(env(kDirVar));
    const auto opened = database::openProgramDatabase(kDatabase, stocktest::kToday);
    ASSERT_TRUE(opened.ok()) << opened.error.toStdString();
    db::Connection& c = db::Connection::main();
    const QStringList repaired = stock::repairUnfinishedPostings(c);
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM konyvnaplo").toInt(), 0);
    const StepCase& k = stepCase(env("PELVAR_KILL_OP"));
    const int step = env("PELVAR_KILL_STEP").toInt(), last = env("PELVAR_KILL_LAST").toInt();
    // The line the start tells: what the cut posting was and what became of it.
    const QStringList told = step == 0     ? QStringList{k.notDone}
                             : step < last ? QStringList{k.takenBack}
                                           : QStringList{};
    EXPECT_EQ(repaired, told);
    const QString lines = storedLines(c);
    EXPECT_EQ(lines, repaired.isEmpty() ? k.after : k.before) << repaired.join('\n').toStdString();
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM kulbefej").toInt(),
              repaired.isEmpty() ? k.headsAfter : k.headsBefore);
    auto r =
        c.select("SELECT KOD, OKESZLET, KESZLET, "
                 "(SELECT SUM(KESZLET) FROM lastrk l WHERE l.CIKKSZAM = a.KOD) + "
                 "COALESCE((SELECT SUM(KESZLET) FROM kbtet t WHERE t.CIKKSZAM = a.KOD), 0) FROM cikktorzs a");
    ASSERT_EQ(r->rowCount(), 3u);
    for (size_t i = 0; i < r->rowCount(); ++i) {
        SCOPED_TRACE(r->value(i, 0).toString().toStdString());
        EXPECT_DOUBLE_EQ(r->value(i, 1).toDouble(), r->value(i, 3).toDouble());
        EXPECT_DOUBLE_EQ(r->value(i, 2).toDouble(), r->value(i, 3).toDouble());
    }
    // The repaired database takes postings again.
    EXPECT_TRUE(stock::PostingService(c).post(receipt({line("A2", 1, 10)})).ok);
}

class KillSafety : public SchemaTest {};

TEST_F(KillSafety, AProgramKilledAfterAnyWriteStepLeavesAWholeDocument) {
    // The kitchen's table files, without and with receipt 19-00001, copied
    // into each child's data folder.
    const QDir data(db::Server::dataDir());
    const QString kitchens = QDir::current().filePath(QStringLiteral("kill_kitchens"));
    auto keep = [&](const QString& name) {
        conn->exec("FLUSH TABLES");
        ASSERT_TRUE(copyTableFiles(data.filePath(conn->database()), kitchens + '/' + name));
    };
    fillStepKitchen(*conn);
    keep(QStringLiteral("new"));
    ASSERT_TRUE(stock::PostingService(*conn).post(receipt({line("A1", 5, 10), line("A2", 2, 30)})).ok);
    keep(QStringLiteral("posted"));
    for (const StepCase& k : kStepCases) {
        const QDir kitchen(kitchens + (std::strcmp(k.op, "new") == 0 ? "/new" : "/posted"));
        int last = 0; // the posting's last step, counted by a run that is not cut
        for (int step = -1; step <= last; ++step) {
            SCOPED_TRACE(QStringLiteral("%1 after step %2").arg(k.op).arg(step).toStdString());
            const QString dir = QDir::current().filePath(QStringLiteral("kill_%1_%2").arg(k.op).arg(step));
            ASSERT_TRUE(copyTableFiles(kitchen, dir + QStringLiteral("/data/") + kDatabase));
            auto run = [&](const char* test) {
                QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
                e.insert(kDirVar, dir);
                e.insert("PELVAR_KILL_OP", k.op);
                e.insert("PELVAR_KILL_STEP", QString::number(step));
                e.insert("PELVAR_KILL_LAST", QString::number(last));
                e.insert("TMPDIR", dir); // a killed child's temporary files stay in the trial's
                const testsupport::ChildEnd end =
                    testsupport::runChildren(QStringLiteral("KillChild.%1").arg(QLatin1String(test)), {e}, 1)
                        .front();
                return std::make_pair(end.exit, QString::fromLocal8Bit(end.output));
            };
            if (step < 0) {
                const auto counted = run("Post");
                ASSERT_EQ(counted.first, 0) << counted.second.toStdString();
                QFile steps(dir + "/steps");
                ASSERT_TRUE(steps.open(QIODevice::ReadOnly));
                last = steps.readAll().toInt();
                ASSERT_GE(last, 5);
                continue;
            }
            const auto posted = run("Post");
            EXPECT_EQ(posted.first, -1) << "not killed:\n" << posted.second.toStdString();
            const auto checked = run("Check");
            EXPECT_EQ(checked.first, 0) << checked.second.toStdString();
        }
    }
}

// ------------------------------------------------------------ kills at disk operations

// The server library's disk operations on the files of the database, counted
// in a child: the chosen one is never done, the process dies instead. The
// calls are caught in the library's own table of imported functions, so
// nothing else of the process is touched.
namespace diskops {

int g_at = 0; // the operation that kills (from 1); 0: count only
bool g_armed = false;
// One letter per operation counted: a write of a data file (D), of an index
// file (I), of another file (W); a rename (R), a delete (U). Beside it, one
// letter per operation: j for a file of the journal table, '.' for another.
QByteArray g_log, g_journal;

bool databasePath(const char* path) {
    return path && (std::strstr(path, "/killdb/") || std::strncmp(path, "killdb/", 7) == 0);
}

bool journalPath(const char* path) {
    return path && std::strstr(path, "/konyvnaplo.");
}

void count(char op, bool journal) {
    g_log.append(op);
    g_journal.append(journal ? 'j' : '.');
    if (g_at > 0 && g_log.size() == g_at) ::kill(::getpid(), SIGKILL);
}

// Counts a write to the file open under fd when it is the database's.
void countWrite(int fd) {
    char link[64], target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0) return;
    target[n] = 0;
    if (!databasePath(target)) return;
    const char* ext = std::strrchr(target, '.');
    const char kind = ext && std::strcmp(ext, ".MYD") == 0   ? 'D'
                      : ext && std::strcmp(ext, ".MYI") == 0 ? 'I'
                                                             : 'W';
    count(kind, journalPath(target));
}

ssize_t caughtWrite(int fd, const void* buf, size_t n) {
    if (g_armed) countWrite(fd);
    return ::write(fd, buf, n);
}
ssize_t caughtPwrite(int fd, const void* buf, size_t n, off_t at) {
    if (g_armed) countWrite(fd);
    return ::pwrite64(fd, buf, n, at);
}
int caughtRename(const char* from, const char* to) {
    if (g_armed && (databasePath(from) || databasePath(to))) count('R', journalPath(from) || journalPath(to));
    return ::rename(from, to);
}
int caughtUnlink(const char* path) {
    if (g_armed && databasePath(path)) count('U', journalPath(path));
    return ::unlink(path);
}

int patchLibrary(dl_phdr_info* info, size_t, void* patched) {
    if (!std::strstr(info->dlpi_name, "libmariadbd")) return 0;
    const ElfW(Dyn)* dyn = nullptr;
    for (int i = 0; i < info->dlpi_phnum; ++i)
        if (info->dlpi_phdr[i].p_type == PT_DYNAMIC)
            dyn = reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
    if (!dyn) return 0;
    // The loader has made these addresses absolute; an unmoved one is an offset.
    auto at = [info](ElfW(Addr) a) { return a < info->dlpi_addr ? a + info->dlpi_addr : a; };
    const ElfW(Sym)* symbols = nullptr;
    const char* names = nullptr;
    const ElfW(Rela) * tables[2] = {nullptr, nullptr};
    size_t sizes[2] = {0, 0};
    for (; dyn->d_tag != DT_NULL; ++dyn) {
        switch (dyn->d_tag) {
        case DT_SYMTAB:
            symbols = reinterpret_cast<const ElfW(Sym)*>(at(dyn->d_un.d_ptr));
            break;
        case DT_STRTAB:
            names = reinterpret_cast<const char*>(at(dyn->d_un.d_ptr));
            break;
        case DT_JMPREL:
            tables[0] = reinterpret_cast<const ElfW(Rela)*>(at(dyn->d_un.d_ptr));
            break;
        case DT_PLTRELSZ:
            sizes[0] = dyn->d_un.d_val;
            break;
        case DT_RELA:
            tables[1] = reinterpret_cast<const ElfW(Rela)*>(at(dyn->d_un.d_ptr));
            break;
        case DT_RELASZ:
            sizes[1] = dyn->d_un.d_val;
            break;
        }
    }
    const std::pair<const char*, void*> caught[] = {{"write", reinterpret_cast<void*>(&caughtWrite)},
                                                    {"pwrite64", reinterpret_cast<void*>(&caughtPwrite)},
                                                    {"pwrite", reinterpret_cast<void*>(&caughtPwrite)},
                                                    {"rename", reinterpret_cast<void*>(&caughtRename)},
                                                    {"unlink", reinterpret_cast<void*>(&caughtUnlink)}};
    const long page = ::sysconf(_SC_PAGESIZE);
    for (int t = 0; t < 2; ++t)
        for (size_t i = 0; tables[t] && i < sizes[t] / sizeof(ElfW(Rela)); ++i) {
            const ElfW(Rela)& r = tables[t][i];
            const auto type = ELF64_R_TYPE(r.r_info);
            if (type != R_X86_64_JUMP_SLOT && type != R_X86_64_GLOB_DAT) continue;
            const char* name = names + symbols[ELF64_R_SYM(r.r_info)].st_name;
            for (const auto& [fn, replacement] : caught) {
                if (std::strcmp(name, fn) != 0) continue;
                auto** slot = reinterpret_cast<void**>(info->dlpi_addr + r.r_offset);
                auto* start =
                    reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(slot) & ~uintptr_t(page - 1));
                ::mprotect(start, size_t(page), PROT_READ | PROT_WRITE);
                *slot = replacement;
                ++*static_cast<int*>(patched);
            }
        }
    return 1;
}

// From here on the library's disk operations count; at (from 1) kills.
void arm(int at) {
    static int patched = [] {
        int n = 0;
        dl_iterate_phdr(patchLibrary, &n);
        return n;
    }();
    ASSERT_GT(patched, 0) << "the server library's writes cannot be caught";
    g_at = at;
    g_log.clear();
    g_journal.clear();
    g_armed = true;
}

// The operations counted, as letters, into a file of the working directory
// (which of them were the journal's: into file + ".journal").
void save(const QString& file) {
    g_armed = false;
    QFile f(file), j(file + ".journal");
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(g_log);
    if (j.open(QIODevice::WriteOnly | QIODevice::Truncate)) j.write(g_journal);
}

} // namespace diskops

// The kitchen of the disk trials: articles with a long description and their
// earlier purchase prices NULL, so that a receipt makes their rows grow; the
// modification and the reversal start from receipt 19-00001, the earlier
// prices NULL again.
const QString kCases[] = {QStringLiteral("receipt"), QStringLiteral("modify"), QStringLiteral("reverse")};

stock::Values priced(const QString& kod, double q, double p) {
    return {{"CIKKSZAM", kod}, {"NEV", "Anyag " + kod}, {"KESZLET", q}, {"EGYSEGAR", p}, {"MEGYSEG", "kg"}};
}

void fillKitchen(db::Connection& c, const QString& kind) {
    schema::insertDefaultRows(c, stocktest::kToday);
    c.exec("UPDATE `system` SET BIZELOSZAM = '19', RAKTARSZAM = '00001', LEZARTHO = '2019-05-31'");
    for (int i = 1; i <= 12; ++i) {
        const QString kod = QStringLiteral("A%1").arg(i);
        c.exec("INSERT INTO cikktorzs (KOD, NEV, MEGYSEG, AFA, INFORMACIO, KESZLET, OKESZLET, ERTEK, OERTEK, "
               "EGYSEGAR, BESZAR, UTBESZAR, MAXBESZAR) VALUES (?, ?, 'kg', '27', ?, 10, 10, 100, 100, 10, "
               "10, 10, 10)",
               {kod, "Anyag " + kod, QString(200 + 20 * i, QChar(u'é'))});
    }
    if (kind != QLatin1String("receipt")) {
        ASSERT_TRUE(stock::PostingService(c)
                        .post(receipt({priced("A1", 5, 10), priced("A2", 2, 30), priced("A3", 4, 15)}))
                        .ok);
        c.exec("UPDATE cikktorzs SET EUTBESZAR = NULL, EMAXBESZAR = NULL");
    }
}

// The posting that the trials cut.
stock::DocumentChange cutPosting(const QString& kind) {
    if (kind == QLatin1String("modify")) {
        auto c = receipt({priced("A1", 7, 12), priced("A3", 1, 20), priced("A4", 3, 9), priced("A5", 2, 11)});
        c.op = stock::DocumentChange::Op::Modify;
        c.kod = "19-00001";
        return c;
    }
    if (kind == QLatin1String("reverse")) {
        auto c = receipt({priced("A1", -5, 10), priced("A2", -2, 30), priced("A3", -4, 15)});
        c.head.insert("STORNO", "19-00001");
        return c;
    }
    return receipt({priced("A1", 2, 11), priced("A2", 3, 12), priced("A4", 4, 13), priced("A6", 5, 14),
                    priced("A9", 6, 15), priced("A12", 7, 16)});
}

// The first child of a disk trial: the posting, killed at one disk operation.
TEST(KillChild, PostToDisk) {
    if (env(kDirVar).isEmpty()) GTEST_SKIP() << "run by DiskKills";
    QDir::setCurrent(env(kDirVar));
    db::Server::start();
    db::Connection& c = db::Connection::main();
    c.openEmbedded(kDatabase);
    diskops::arm(env("PELVAR_KILL_AT").toInt());
    const auto r = stock::PostingService(c).post(cutPosting(env("PELVAR_KILL_OP")));
    c.close();
    db::Server::stop();
    diskops::save("post.ops");
    EXPECT_TRUE(r.ok) << r.error.toStdString();
}

// The second child: the program's start, each message it shows written down
// at once (a separator line between them); killed at a disk operation when asked.
// With PELVAR_KILL_REGEN set, the offered regeneration is asked for, and the
// disk operations counted (and the kill) are its own.
TEST(KillChild, StartFromDisk) {
    if (env(kDirVar).isEmpty()) GTEST_SKIP() << "run by DiskKills";
    QDir::setCurrent(env(kDirVar));
    const QString run = env("PELVAR_KILL_RUN");
    QFile shown("start" + run + ".msg");
    ASSERT_TRUE(shown.open(QIODevice::WriteOnly | QIODevice::Truncate));
    auto show = [&](const QString& text) {
        shown.write(text.toUtf8() + "\n====\n");
        shown.flush();
    };
    const bool regenerate = qEnvironmentVariableIsSet("PELVAR_KILL_REGEN");
    if (!regenerate) diskops::arm(env("PELVAR_KILL_AT").toInt());
    const auto opened = database::openProgramDatabase(kDatabase, stocktest::kToday);
    for (const QString& n : opened.notices)
        show(n);
    ASSERT_TRUE(opened.ok()) << opened.error.toStdString();
    db::Connection& c = db::Connection::main();
    const bool yes = stock::reportUnfinishedPostings(c, [&](const QString& text) {
        show(text);
        return regenerate;
    });
    if (yes) {
        diskops::arm(env("PELVAR_KILL_REGEN").toInt());
        stock::regenerateStock(c);
    }
    database::startNoticesShown(kDatabase);
    c.close();
    db::Server::stop();
    diskops::save("start" + run + ".ops");
}

const QStringList kCompared = {"kulbefej", "kbtet", "cikktorzs", "system", "konyvnaplo"};

// The posting tables of a database and its journal (empty once a start has
// reported), row by row, NULL written as such.
QStringList dump(db::Connection& c, const QString& database, const QStringList& tables = kCompared) {
    QStringList out;
    for (const QString& t : tables) {
        auto r = c.select(
            QStringLiteral("SELECT * FROM %1.%2 ORDER BY id").arg(db::Connection::quoteIdent(database), t));
        for (size_t i = 0; i < r->rowCount(); ++i) {
            QStringList row;
            for (int col = 0; col < int(r->columns().size()); ++col)
                row << (r->raw(i, col) ? QString::fromUtf8(r->raw(i, col), int(r->length(i, col)))
                                       : QStringLiteral("NULL"));
            out << t + QLatin1Char(':') + row.join(QLatin1Char('|'));
        }
    }
    return out;
}

QString firstDifference(const QStringList& a, const QStringList& b) {
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
        if (a.value(i) != b.value(i)) return QStringLiteral("\n  %1\n  %2").arg(a.value(i), b.value(i));
    return {};
}

// The tables a start's message names as repaired.
QStringList repairedTablesIn(const QString& message) {
    static const QRegularExpression one(QStringLiteral("A\\(z\\) (\\w+) adattábla sérült volt")),
        many(QStringLiteral("A táblák javítása megtörtént:\n([^\n]+)"));
    QStringList out;
    if (const auto m = one.match(message); m.hasMatch()) out << m.captured(1);
    if (const auto m = many.match(message); m.hasMatch()) out << m.captured(1).split(QStringLiteral(", "));
    return out;
}

// Every table a start's message names, repaired or left open.
QStringList namedTablesIn(const QString& message) {
    static const QRegularExpression one(
        QStringLiteral("A\\(z\\) (\\w+) adattábla (sérült volt|nyitva maradt)")),
        many(QStringLiteral("(A táblák javítása megtörtént|nem talált bennük hibát):\n([^\n]+)"));
    QStringList out;
    for (auto it = one.globalMatch(message); it.hasNext();)
        out << it.next().captured(1);
    for (auto it = many.globalMatch(message); it.hasNext();)
        out << it.next().captured(2).split(QStringLiteral(", "));
    return out;
}

QStringList messagesOf(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(QStringLiteral("\n====\n"), Qt::SkipEmptyParts);
}

class DiskKills : public SchemaTest {
  public:
    // The database files of the parent's database, copied into a child's folder.
    void copyDatabase(const QString& from, const QString& toDir) {
        conn->exec("FLUSH TABLES");
        ASSERT_TRUE(copyTableFiles(QDir(db::Server::dataDir()).filePath(from), toDir));
    }
    static void copyData(const QString& from, const QString& to) {
        std::filesystem::create_directories(to.toStdString());
        std::filesystem::copy(from.toStdString(), to.toStdString(), std::filesystem::copy_options::recursive);
    }
    // The posting of kind run whole in a child on a copy of source to count
    // its disk writes, then again in cut/, killed at the middle one.
    void cutPostingHalfway(const QString& source, const QString& cut, const QString& kind) {
        copyData(source, cut + "/data/" + kDatabase);
        ASSERT_EQ(runChildren("PostToDisk", {childEnv(cut, kind, 0)}), std::vector<int>{0});
        const int writes = opsOf(cut + "/post.ops").size();
        std::filesystem::remove_all(cut.toStdString());
        copyData(source, cut + "/data/" + kDatabase);
        ASSERT_EQ(runChildren("PostToDisk", {childEnv(cut, kind, writes / 2)}), std::vector<int>{-1});
    }
    // A child's database as a database of the parent, to be compared.
    QStringList childState(const QString& dir, const QStringList& tables = kCompared) {
        conn->exec("FLUSH TABLES");
        const QDir src(dir + "/data/" + kDatabase);
        const QString to = QDir(db::Server::dataDir()).filePath("kill_seen");
        for (const QString& t : tables)
            for (const char* ext : {".frm", ".MYD", ".MYI"})
                std::filesystem::copy_file(src.filePath(t + ext).toStdString(),
                                           (to + '/' + t + ext).toStdString(),
                                           std::filesystem::copy_options::overwrite_existing);
        return dump(*conn, "kill_seen", tables);
    }
    // Runs children side by side, `together` at a time: the next starts as
    // soon as one ends. Their exit: -1 when killed.
    std::vector<int> runChildren(const char* test, const std::vector<QProcessEnvironment>& envs,
                                 size_t together = 2) {
        std::vector<int> out;
        for (const testsupport::ChildEnd& end : testsupport::runChildren(
                 QStringLiteral("KillChild.%1").arg(QLatin1String(test)), envs, together)) {
            out.push_back(end.exit);
            if (end.exit > 0) ADD_FAILURE() << test << ":\n" << end.output.toStdString();
        }
        return out;
    }
    QProcessEnvironment childEnv(const QString& dir, const QString& kind, int at, const QString& run = {}) {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(kDirVar, dir);
        e.insert("PELVAR_KILL_OP", kind);
        e.insert("PELVAR_KILL_AT", QString::number(at));
        e.insert("PELVAR_KILL_RUN", run);
        // A killed child leaves its temporary files: inside the trial's.
        e.insert("TMPDIR", dir);
        return e;
    }
    static QByteArray opsOf(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// After the start, the tables are wholly before or wholly after the posting,
// every article whole with its NULLs; one message at most, and a posting it
// reports was found as it was before.
void expectWholeStart(const QStringList& seen, const QStringList& before, const QStringList& after,
                      const QStringList& messages, bool* wasBefore = nullptr) {
    const bool isBefore = seen == before, isAfter = seen == after;
    EXPECT_TRUE(isBefore || isAfter) << "neither before nor after:"
                                     << firstDifference(seen, before).toStdString()
                                     << firstDifference(seen, after).toStdString();
    if (wasBefore) *wasBefore = isBefore;
    EXPECT_LE(messages.size(), 1) << messages.join("\n----\n").toStdString();
    for (const QString& m : messages) {
        EXPECT_FALSE(m.contains("nem olvasható")) << m.toStdString();
        if (!m.contains("könyvelés közben")) continue;
        EXPECT_TRUE(isBefore) << m.toStdString();
        // Left as before: taken back whole, or none of it written.
        EXPECT_TRUE(m.contains(" előtti állapotában van.\n") || m.contains(": nem történt meg.\n"))
            << m.toStdString();
    }
}

TEST_F(DiskKills, AKillAtAnyDiskWriteOfAPostingLeavesTheTablesBeforeOrAfter) {
    conn->exec("CREATE DATABASE kill_seen");
    const QString root = QDir::current().filePath("disk_kills");
    for (const QString& kind : kCases) {
        SCOPED_TRACE(kind.toStdString());
        // Before: the kitchen; after: the posting done whole, in the parent.
        const QString base = conn->database();
        fillKitchen(*conn, kind);
        const QStringList before = dump(*conn, base);
        const QString source = root + '/' + kind + "_source";
        copyDatabase(base, source);
        ASSERT_TRUE(stock::PostingService(*conn).post(cutPosting(kind)).ok);
        const QStringList after = dump(*conn, base);
        ASSERT_NE(before, after);

        // A clean run counts the posting's disk operations.
        auto trialDir = [&](int at) { return QStringLiteral("%1/%2_%3").arg(root, kind).arg(at); };
        auto prepare = [&](int at) {
            std::filesystem::create_directories((trialDir(at) + "/data").toStdString());
            std::filesystem::copy(source.toStdString(), (trialDir(at) + "/data/" + kDatabase).toStdString());
        };
        prepare(0);
        ASSERT_EQ(runChildren("PostToDisk", {childEnv(trialDir(0), kind, 0)}), std::vector<int>{0});
        const QByteArray ops = opsOf(trialDir(0) + "/post.ops");
        ASSERT_GT(ops.count('D'), 5);
        // The journal row: written by the first operations, on the journal's
        // files; its data written by the last data write among them (kills up
        // to it leave it not whole: the posting was not done). Its deletion
        // is among the journal's data writes after those: a kill from the
        // first of them on may find the posting whole, one after the last must.
        const QByteArray journal = opsOf(trialDir(0) + "/post.ops.journal");
        ASSERT_EQ(journal.size(), ops.size());
        int rowWritten = 0, deleteBegins = 0, deleteEnds = 0, op = 0;
        for (; op < ops.size() && journal[op] == 'j'; ++op)
            if (ops[op] == 'D') rowWritten = op + 1;
        for (; op < ops.size(); ++op)
            if (journal[op] == 'j' && ops[op] == 'D') {
                if (!deleteBegins) deleteBegins = op + 1;
                deleteEnds = op + 1;
            }
        ASSERT_GT(rowWritten, 0);
        ASSERT_GT(deleteBegins, rowWritten);
        const StepCase& told = stepCase(kind == QLatin1String("receipt") ? QStringLiteral("new") : kind);

        // A kill at each of them (the receipt), or at every second write of a
        // data file and every fourth other one, then a start.
        std::vector<int> points;
        for (int i = 0, data = 0, other = 0; i < ops.size(); ++i)
            if (kind == QLatin1String("receipt") || (ops[i] == 'D' ? data++ % 2 : other++ % 4) == 0)
                points.push_back(i + 1);
        std::vector<QProcessEnvironment> posts, starts;
        for (int at : points) {
            prepare(at);
            posts.push_back(childEnv(trialDir(at), kind, at));
            starts.push_back(childEnv(trialDir(at), kind, 0, "1"));
        }
        const std::vector<int> killed = runChildren("PostToDisk", posts);
        runChildren("StartFromDisk", starts);
        int taken = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            const int at = points[i];
            SCOPED_TRACE(QStringLiteral("killed at disk operation %1 (%2)")
                             .arg(at)
                             .arg(QChar(ops.at(at - 1)))
                             .toStdString());
            EXPECT_EQ(killed[i], -1);
            bool wasBefore = false;
            const QStringList messages = messagesOf(trialDir(at) + "/start1.msg");
            expectWholeStart(childState(trialDir(at)), before, after, messages, &wasBefore);
            for (const QString& m : messages)
                taken += m.contains("visszavonva") ? 1 : 0;
            // What the start says of the posting: not done before its journal
            // row was written, taken back until the row was deleted, nothing after.
            const QString said = messages.join('\n');
            if (at <= rowWritten) {
                EXPECT_TRUE(wasBefore);
            }
            if (at > deleteEnds) {
                EXPECT_FALSE(wasBefore);
            }
            if (!wasBefore) {
                EXPECT_GE(at, deleteBegins);
                EXPECT_FALSE(said.contains("könyvelés közben")) << said.toStdString();
                continue;
            }
            const QString line = at <= rowWritten ? told.notDone : told.takenBack;
            EXPECT_TRUE(said.contains('\n' + line + '\n'))
                << "expected: " << line.toStdString() << "\nsaid: " << said.toStdString();
        }
        // Kills inside the posting were among them.
        EXPECT_GT(taken, 0);
        conn = &testdb::freshSchemaDatabase();
    }
}

TEST_F(DiskKills, AKillDuringTheStartLeavesEveryTableReadableAndTheReportForTheNextStart) {
    conn->exec("CREATE DATABASE IF NOT EXISTS kill_seen");
    const QString root = QDir::current().filePath("start_kills");
    const QString kind = QStringLiteral("receipt");
    const QString base = conn->database();
    fillKitchen(*conn, kind);
    const QStringList before = dump(*conn, base);
    const QString source = root + "/source";
    copyDatabase(base, source);
    ASSERT_TRUE(stock::PostingService(*conn).post(cutPosting(kind)).ok);
    const QStringList after = dump(*conn, base);

    // The posting killed halfway through its disk writes: a start repairs
    // tables and takes it back.
    const QString cut = root + "/cut";
    cutPostingHalfway(source, cut, kind);
    if (HasFatalFailure()) return;

    // A clean start from there counts its own disk operations.
    const QString clean = root + "/clean";
    copyData(cut + "/data", clean + "/data");
    ASSERT_EQ(runChildren("StartFromDisk", {childEnv(clean, kind, 0, "1")}), std::vector<int>{0});
    const QByteArray ops = opsOf(clean + "/start1.ops");
    const QStringList cleanMessages = messagesOf(clean + "/start1.msg");
    ASSERT_EQ(cleanMessages.size(), 1);
    ASSERT_TRUE(cleanMessages[0].contains("javítása megtörtént")) << cleanMessages[0].toStdString();
    const QStringList mended = repairedTablesIn(cleanMessages[0]);
    ASSERT_FALSE(mended.isEmpty()) << cleanMessages[0].toStdString();
    ASSERT_TRUE(cleanMessages[0].contains("visszavonva")) << cleanMessages[0].toStdString();
    EXPECT_EQ(childState(clean), before);

    // The start killed at each rename and delete of its repairs and at a
    // sample of its writes, then a second start.
    std::vector<int> points;
    const int step = std::max(1, int(ops.size() - ops.count('R') - ops.count('U')) / 16);
    for (int i = 0, w = 0; i < ops.size(); ++i)
        if (ops[i] == 'R' || ops[i] == 'U' || w++ % step == 0) points.push_back(i + 1);
    ASSERT_GT(ops.count('R'), 0) << "the start repaired nothing";
    std::vector<QProcessEnvironment> firsts, seconds;
    auto trialDir = [&](int at) { return QStringLiteral("%1/start_%2").arg(root).arg(at); };
    for (int at : points) {
        copyData(cut + "/data", trialDir(at) + "/data");
        firsts.push_back(childEnv(trialDir(at), kind, at, "1"));
        seconds.push_back(childEnv(trialDir(at), kind, 0, "2"));
    }
    const std::vector<int> killed = runChildren("StartFromDisk", firsts);
    runChildren("StartFromDisk", seconds);
    for (size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(QStringLiteral("start killed at disk operation %1 (%2)")
                         .arg(points[i])
                         .arg(QChar(ops.at(points[i] - 1)))
                         .toStdString());
        EXPECT_EQ(killed[i], -1);
        const QStringList first = messagesOf(trialDir(points[i]) + "/start1.msg");
        const QStringList second = messagesOf(trialDir(points[i]) + "/start2.msg");
        bool wasBefore = false;
        expectWholeStart(childState(trialDir(points[i])), before, after, second, &wasBefore);
        EXPECT_TRUE(wasBefore);
        // The report is shown by the start that was killed or by the next one,
        // which names the tables the killed one had repaired too.
        EXPECT_TRUE((first + second).join('\n').contains("Bevételezés 19-00001 (új): visszavonva"))
            << (first + second).join("\n----\n").toStdString();
        QStringList named;
        for (const QString& m : first + second)
            named << repairedTablesIn(m);
        for (const QString& t : mended)
            EXPECT_TRUE(named.contains(t)) << t.toStdString() << " not named:\n"
                                           << (first + second).join("\n----\n").toStdString();
    }
}

// The start repairs tables, takes a cut receipt back and offers the
// regeneration; asked for, it is killed halfway through its writes of the
// articles. The next start names what that kill left, the regeneration taken
// back and the offer again, not the repairs and the receipt already told.
TEST_F(DiskKills, AStartKilledInTheRegenerationItOffersIsToldOnceByTheNext) {
    conn->exec("CREATE DATABASE IF NOT EXISTS kill_seen");
    const QString root = QDir::current().filePath("regeneration_start_kills");
    const QString kind = QStringLiteral("receipt");
    fillKitchen(*conn, kind);
    const QStringList before = dump(*conn, conn->database());
    const QString source = root + "/source";
    copyDatabase(conn->database(), source);
    // The receipt killed halfway through its disk writes.
    const QString cut = root + "/cut";
    cutPostingHalfway(source, cut, kind);
    if (HasFatalFailure()) return;
    auto startEnv = [&](const QString& dir, const QString& run, int regenerationAt) {
        QProcessEnvironment e = childEnv(dir, kind, 0, run);
        if (regenerationAt >= 0) e.insert("PELVAR_KILL_REGEN", QString::number(regenerationAt));
        return e;
    };
    // A start that runs the regeneration whole counts its disk operations:
    // the kill comes at the middle one of its writes of the articles' data.
    const QString clean = root + "/clean";
    copyData(cut + "/data", clean + "/data");
    ASSERT_EQ(runChildren("StartFromDisk", {startEnv(clean, "1", 0)}), std::vector<int>{0});
    const QByteArray ops = opsOf(clean + "/start1.ops"), journal = opsOf(clean + "/start1.ops.journal");
    std::vector<int> articleWrites;
    for (int i = 0; i < ops.size(); ++i)
        if (ops[i] == 'D' && journal[i] == '.') articleWrites.push_back(i + 1);
    ASSERT_GT(articleWrites.size(), 4u) << ops.constData();

    const QString trial = root + "/trial";
    copyData(cut + "/data", trial + "/data");
    EXPECT_EQ(runChildren("StartFromDisk", {startEnv(trial, "1", articleWrites[articleWrites.size() / 2])}),
              std::vector<int>{-1});
    EXPECT_EQ(runChildren("StartFromDisk", {startEnv(trial, "2", -1)}), std::vector<int>{0});
    const QStringList first = messagesOf(trial + "/start1.msg"), second = messagesOf(trial + "/start2.msg");
    ASSERT_EQ(first.size(), 1) << first.join("\n----\n").toStdString();
    ASSERT_TRUE(namedTablesIn(first[0]).contains("kulbefej")) << first[0].toStdString();
    ASSERT_TRUE(first[0].contains("Bevételezés 19-00001 (új): visszavonva")) << first[0].toStdString();
    ASSERT_EQ(second.size(), 1) << second.join("\n----\n").toStdString();
    const QString& said = second[0];
    // Only what the regeneration wrote, the articles and the journal.
    const QStringList named = namedTablesIn(said);
    EXPECT_TRUE(named.contains("cikktorzs")) << said.toStdString();
    for (const QString& t : named)
        EXPECT_TRUE(t == "cikktorzs" || t == "konyvnaplo") << t.toStdString() << ":\n" << said.toStdString();
    EXPECT_FALSE(said.contains("Bevételezés")) << said.toStdString();
    EXPECT_TRUE(said.contains("A program legutóbb a raktárkészlet újragenerálása közben állt le."))
        << said.toStdString();
    EXPECT_TRUE(said.contains("Raktárkészlet újragenerálása: visszavonva, az újragenerálás nem történt meg"))
        << said.toStdString();
    EXPECT_TRUE(said.endsWith("Kéri a raktárkészlet újragenerálását?")) << said.toStdString();
    const QStringList seen = childState(trial);
    EXPECT_EQ(seen, before) << firstDifference(seen, before).toStdString();
}

// ------------------------------------------------------------ kills in work of many rows

// The kitchen of the work trials: articles whose rows grow when they are
// rewritten (stock, prices and values 0 or NULL, a long description), the
// documents of 2018 and of June 2019 (May closed), the closing stock of
// December 2018, May and June (June's stale), a day's summary out of step
// with its issues, recipe lines, and last run's work tables.
void fillWorkKitchen(db::Connection& c) {
    schema::insertDefaultRows(c, stocktest::kToday);
    c.exec("UPDATE `system` SET BIZELOSZAM = '19', RAKTARSZAM = '00001', LEZARTHO = '2019-05-31', AKTEV = "
           "'2019', "
           "AKTHO = '06'");
    const int kArticles = 40;
    auto code = [](int i) { return QStringLiteral("A%1").arg(i); };
    QStringList articles, opening, closing, recipes, columns, inventory;
    for (int i = 1; i <= kArticles; ++i) {
        const QString k = c.quote(code(i));
        articles << QStringLiteral("(%1, %2, 'kg', '%3', %4, 0, 0, 0, 0, 0, '261')")
                        .arg(k, c.quote("Anyag " + code(i)), i % 5 ? QStringLiteral("27") : QString(),
                             c.quote(QString(150 + 7 * i, QChar(u'é'))));
        opening << QStringLiteral("(%1, '00001', 10, 100, 1000)").arg(k);
        for (const char* month : {"2018.12", "2019.05"})
            closing << QStringLiteral("('%1', '00001', %2, %3, 10, 100, 1000)")
                           .arg(QLatin1String(month), k, c.quote("00001" + code(i)));
        if (i % 2)
            closing << QStringLiteral("('2019.06', '00001', %1, %2, 3, 7, 21)")
                           .arg(k, c.quote("00001" + code(i)));
        recipes << QStringLiteral("('R%1', %2, 'Anyag', 0.5, 'kg')").arg(i % 7).arg(c.quote(code(1 + i % 3)));
        columns
            << QStringLiteral("('C%1', %2, 'Anyag', 0.25, 'kg')").arg(i % 5).arg(c.quote(code(1 + i % 4)));
        inventory << QStringLiteral("('00001', %1, 10, 9, 100)").arg(k);
    }
    c.exec("INSERT INTO cikktorzs (KOD, NEV, MEGYSEG, AFA, INFORMACIO, KESZLET, OKESZLET, ERTEK, OERTEK, "
           "EGYSEGAR, SZAMLASZAM) VALUES " +
           articles.join(','));
    c.exec("INSERT INTO lastrk (CIKKSZAM, RAKTARSZAM, KESZLET, EGYSEGAR, ERTEK) VALUES " + opening.join(','));
    c.exec("INSERT INTO zkeszlet (EVHO, RAKTARSZAM, CIKKSZAM, AVCIKKSZAM, KESZLET, EGYSEGAR, ERTEK) VALUES " +
           closing.join(','));
    c.exec("INSERT INTO recepttet (KOD, CIKKSZAM, NEV, KESZLET, MEGYSEG) VALUES " + recipes.join(','));
    c.exec("INSERT INTO recepttet_oszlop (KOD, CIKKSZAM, NEV, KESZLET, MEGYSEG) VALUES " + columns.join(','));
    c.exec("INSERT INTO leltar (RAKTARSZAM, CIKKSZAM, KESZLET, LKESZLET, EGYSEGAR) VALUES " +
           inventory.join(','));
    // Documents: receipts, issues (their prices NULL) and corrections, in
    // 2018 and in June 2019; one issue line of June of quantity 0.
    QStringList heads, lines, issueHeads, issueLines, corrHeads, corrLines;
    int n = 0;
    for (const QDate& d : {QDate(2018, 3, 5), QDate(2018, 11, 20), QDate(2019, 6, 3), QDate(2019, 6, 10)}) {
        for (int doc = 0; doc < 4; ++doc) {
            const QString kod = QStringLiteral("%1-%2").arg(d.year() % 100).arg(++n, 5, 10, QChar('0'));
            heads << QStringLiteral("(%1, '00001', %2)").arg(c.quote(kod), c.quote(d));
            issueHeads << QStringLiteral("(%1, '001', %2)").arg(c.quote(kod), c.quote(d));
            corrHeads << QStringLiteral("(%1, '201', %2, '00001')").arg(c.quote(kod), c.quote(d));
            for (int l = 0; l < 8; ++l) {
                const QString a = c.quote(code(1 + (n * 7 + l * 5) % kArticles));
                lines << QStringLiteral("(%1, %2, 'Anyag', %3, %4, 'kg', %5, '00001')")
                             .arg(c.quote(kod), a)
                             .arg(2 + l)
                             .arg(90 + 3 * l + n)
                             .arg(c.quote(d));
                issueLines << QStringLiteral("(%1, %2, 'Anyag', %3, NULL, 'kg', %4, '001', 27)")
                                  .arg(c.quote(kod), a)
                                  .arg(n == 13 && l == 0 ? 0.0 : 0.5 + l)
                                  .arg(c.quote(d));
            }
            corrLines << QStringLiteral("(%1, %2, 'Anyag', 1, 100, 'kg', %3, '201', '00001')")
                             .arg(c.quote(kod), c.quote(code(1 + n % kArticles)), c.quote(d));
        }
    }
    c.exec("INSERT INTO kulbefej (KOD, AVKOD, DATUM) VALUES " + heads.join(','));
    c.exec("INSERT INTO kbtet (KOD, CIKKSZAM, NEV, KESZLET, EGYSEGAR, MEGYSEG, DATUM, AVKOD) VALUES " +
           lines.join(','));
    c.exec("INSERT INTO mszkifej (KOD, AVKOD, DATUM) VALUES " + issueHeads.join(','));
    c.exec("INSERT INTO mktet (KOD, CIKKSZAM, NEV, KESZLET, EGYSEGAR, MEGYSEG, DATUM, AVKOD, AFA) VALUES " +
           issueLines.join(','));
    c.exec("INSERT INTO helyfej (KOD, AVKOD, DATUM, RAKTARSZAM) VALUES " + corrHeads.join(','));
    c.exec("INSERT INTO helytet (KOD, CIKKSZAM, NEV, KESZLET, EGYSEGAR, MEGYSEG, DATUM, AVKOD, RAKTARSZAM) "
           "VALUES " +
           corrLines.join(','));
    // A receipt line of an article the master lacks: the regeneration makes it.
    c.exec("INSERT INTO kbtet (KOD, CIKKSZAM, NEV, KESZLET, EGYSEGAR, DATUM) VALUES ('19-00011', 'UJ1', 'Új "
           "anyag', 3, 50, '2019-06-10')");
    // The summary of June 10: a line too many, a line wrong, the rest missing.
    c.exec("INSERT INTO mszkifej_ossz (KOD, AVKOD, DATUM, cdatum, SZAMLFT) VALUES ('19-00100', '00000', "
           "'2019-06-10', '2019.06.10.', 5), ('18-00100', '00000', '2018-03-05', '2018.03.05.', 0)");
    c.exec(
        "INSERT INTO mktet_ossz (KOD, CIKKSZAM, NEV, KESZLET, EGYSEGAR) VALUES ('19-00100', 'A39', 'x', 1, "
        "NULL), ('19-00100', 'A9', 'Anyag', 99, NULL), ('18-00100', 'A1', 'Anyag', 1, 1)");
    // Last run's work tables.
    QStringList errors, journalRows, matrix;
    for (int i = 1; i <= 12; ++i) {
        errors << QStringLiteral("('2019.05', %1, 'régi hiba')").arg(c.quote(code(i)));
        journalRows << QStringLiteral("(%1, 1, 1, 'kbtet', '201905010')").arg(c.quote(code(i)));
        matrix << QStringLiteral("('261', '2019.06', %1, 1, 2)").arg(c.quote(code(i)));
    }
    c.exec("INSERT INTO hibafej (EVHO, CIKKSZAM, HIBA_OKA) VALUES " + errors.join(','));
    c.exec("INSERT INTO dr_tet (CIKKSZAM, KESZLET, EGYSEGAR, ALLOMANY, IDOKOD) VALUES " +
           journalRows.join(','));
    c.exec("INSERT INTO cikkmatrix (SZAMLASZAM, EVHO, CIKKSZAM, NYITO, ZARO) VALUES " + matrix.join(','));
    c.exec("INSERT INTO cikkmatrix_keszlet (SZAMLASZAM, EVHO, CIKKSZAM, NYITO, ZARO) VALUES " +
           matrix.join(','));
    c.exec(
        "INSERT INTO matrix (SZAMLASZAM, EVHO, NYITO) VALUES ('261', '2019.06', 1), ('261', '2019.05', 2)");
    c.exec("INSERT INTO hozaras (EVHO, NYITO) VALUES ('2019.06', 1)");
}

// Each piece of work the trials cut: how the start names it, whether the
// start finishes it (or takes it back), what it needs beyond the kitchen,
// what it does, the tables it writes, and how many kill points are spread
// over its disk operations.
struct WorkCase {
    const char* name;
    const char* during;
    bool finished;
    std::function<void(db::Connection&)> prepare;
    std::function<void(db::Connection&)> run;
    QStringList tables;
    int points;
};

void expectOk(bool ok, const QString& message) {
    if (!ok) throw db::DbError(message);
}

const std::vector<WorkCase>& workCases() {
    static const std::vector<WorkCase> cases = {
        {"regeneration",
         "a raktárkészlet újragenerálása",
         false,
         {},
         [](db::Connection& c) { stock::regenerateStock(c); },
         {"cikktorzs"},
         31},
        {"repricing",
         "az árak ellenőrzése",
         false,
         {},
         [](db::Connection& c) {
             stock::repriceArticles(c, {"2019.06", "2019.05"});
         },
         {"cikktorzs", "mktet", "mszkifej"},
         12},
        {"purchase_prices",
         "a beszerzési árak pontosítása",
         false,
         {},
         [](db::Connection& c) { stock::rebuildPurchasePrices(c); },
         {"cikktorzs"},
         10},
        {"month_price_check",
         "az árak ellenőrzése",
         false,
         {},
         [](db::Connection& c) {
             stock::checkMonthPrices(c, {"2019.06", "2019.05"});
         },
         {"mktet", "mszkifej", "zkeszlet", "hibafej", "hibatet", "dr_tet"},
         12},
        {"unit_change",
         "a mennyiségi egység módosítása",
         false,
         {},
         [](db::Connection& c) {
             articles::changeArticleUnit(c, {"A2", "g", "1000"});
         },
         {"cikktorzs", "recepttet", "recepttet_oszlop", "lastrk", "kbtet", "mktet", "mktet_ossz", "helytet",
          "zkeszlet", "leltar", "dr_tet", "hibatet", "cikkmatrix_keszlet"},
         10},
        {"code_swap_recipes",
         "a cikkszámcsere",
         false,
         {},
         [](db::Connection& c) {
             articles::swapInRecipes(c, {"A2", "A17"});
         },
         {"recepttet", "recepttet_oszlop"},
         8},
        {"code_swap_issues",
         "a cikkszámcsere",
         false,
         {},
         [](db::Connection& c) {
             articles::swapInIssueLines(c, {"A8", "A17"}, "2019.06");
         },
         {"mktet"},
         6},
        {"summary",
         "a napi összesítő újragyűjtése",
         false,
         {},
         [](db::Connection& c) { expectOk(stock::summary::recollect(c, "19-00100").ok, "recollect"); },
         {"mktet_ossz", "mszkifej_ossz"},
         8},
        {"closing_stock",
         "a zárókészlet szerkesztése",
         false,
         {},
         [](db::Connection& c) {
             const auto r = stock::buildClosingStock(c, stock::ClosingBuilder::FromLastClosing, "2019.06");
             expectOk(r.ok, r.error);
         },
         {"zkeszlet", "mktet"},
         10},
        {"closing_table",
         "a mátrix készítése",
         false,
         {},
         [](db::Connection& c) {
             const auto r = stock::buildClosingTable(c, "2019.06");
             expectOk(r.ok, r.error);
         },
         {"hozaras", "matrix", "cikkmatrix", "cikkmatrix_keszlet"},
         10},
        {"seeding",
         "a nyitó- és zárókészlet készítése",
         false,
         [](db::Connection& c) { c.exec("UPDATE cikktorzs SET KESZLET = id, EGYSEGAR = 10"); },
         [](db::Connection& c) {
             const auto r = stock::seedFromCurrentStock(c, stock::planSeeding(c));
             expectOk(r.ok, r.error);
         },
         {"lastrk", "zkeszlet"},
         10},
        {"carry_over",
         "az évzáró készlet fordítása",
         false,
         {},
         [](db::Connection& c) { expectOk(stock::carryOverClosingStock(c, "2018").ok, "carry over"); },
         {"lastrk"},
         6},
        {"purge",
         "az előző év bizonylatainak törlése",
         true,
         [](db::Connection& c) { expectOk(stock::carryOverClosingStock(c, "2018").ok, "carry over"); },
         [](db::Connection& c) {
             const auto r = stock::purgeYear(c, "2018", {});
             expectOk(r.ok, r.message);
         },
         {"kulbefej", "kbtet", "mszkifej", "mktet", "mszkifej_ossz", "mktet_ossz", "helyfej", "helytet"},
         12},
        {"new_year",
         "az évváltás",
         false,
         [](db::Connection& c) {
             // December 2019 with its closing stock carried and the year's documents gone.
             for (const char* t : {"kulbefej", "kbtet", "mszkifej", "mktet", "mszkifej_ossz", "mktet_ossz",
                                   "helyfej", "helytet"})
                 c.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
             c.exec("UPDATE `system` SET AKTHO = '12', LEZARTHO = '2019-11-30'");
             c.exec("UPDATE zkeszlet SET EVHO = '2019.12' WHERE EVHO = '2018.12'");
             expectOk(stock::carryOverClosingStock(c, "2019").ok, "carry over");
         },
         [](db::Connection& c) {
             const auto r = stock::openNewYear(c, "2019");
             expectOk(r.ok, r.message);
         },
         {"system", "kulbefej", "mszkifej", "helyfej"},
         6},
    };
    return cases;
}

// What the maintenance commands, the recipe and menu tools and the
// browsers' recomputations work on beyond the work kitchen: recipe heads,
// age groups, menu days, delivery notes, earlier closings, recipe lines of
// unknown articles or none, tax rates to convert, lines out of date.
void fillMaintenanceKitchen(db::Connection& c) {
    QStringList heads, menuHeads, menuLines;
    for (int r = 0; r < 7; ++r)
        heads << QStringLiteral("('R%1', 'Recept %1', 10, '%2 régi', NULL, NULL, 100)").arg(r).arg(1 + r % 2);
    c.exec("INSERT INTO receptfej (KOD, NEV, ADAGSZAM, KORCSOPORT, T1, DATUM, EGYSEGAR) VALUES " +
           heads.join(','));
    c.exec("INSERT INTO kategoriak (KOD, NEV) VALUES ('1', 'Bölcsőde'), ('2', 'Óvoda')");
    for (const char* day : {"2018.05.02", "2018.05.03", "2019.06.03", "2019.06.04", "2019.06.05"}) {
        menuHeads << QStringLiteral("('%1', NULL)").arg(QLatin1String(day));
        for (int l = 0; l < 6; ++l)
            menuLines << QStringLiteral("('%1', 'R%2', 'Étel', 2, '%3')")
                             .arg(QLatin1String(day))
                             .arg(l)
                             .arg(l % 2 ? QStringLiteral("3 Ebéd") : QStringLiteral("2 tizorai"));
    }
    c.exec("INSERT INTO etlapok (KOD, ETKNAPSZAK) VALUES " + menuHeads.join(','));
    c.exec("INSERT INTO etlaptet (KOD, RECEPTKOD, NEV, KESZLET, ETKNAPSZAK) VALUES " + menuLines.join(','));
    c.exec(
        "INSERT INTO recepttet (KOD, CIKKSZAM, NEV, KESZLET, MEGYSEG) VALUES ('R1', 'X1', 'Ismeretlen', 1, "
        "'kg'), ('R2', 'X2', 'Másik', 1, 'l'), ('', 'A1', 'Üres', 1, 'kg'), (NULL, 'A2', 'Üres', 1, 'kg')");
    for (const char* t : {"mszkifej_kiszal", "mszkifej_kiszal2", "mktet_kiszal", "mktet_kiszal2"})
        c.exec(QStringLiteral("INSERT INTO %1 (KOD, AVKOD) VALUES ('1', 'a'), ('2', 'b'), ('3', 'c')")
                   .arg(QLatin1String(t)));
    c.exec("INSERT INTO szerkesztett_kiszallitasok (DATUM, RECEPTKOD) VALUES ('2019.06.03', 'R1')");
    c.exec("UPDATE system_plus SET SZOVEG4 = '00042'");
    c.exec("INSERT INTO zkeszlet (EVHO, RAKTARSZAM, CIKKSZAM, KESZLET) VALUES ('2017.11', '00001', 'A1', 1), "
           "('2017.12', '00001', 'A2', 2), ('2016.12', '00001', 'A3', 3)");
    c.exec("UPDATE cikktorzs SET AFA = '25' WHERE AFA = '' OR AFA IS NULL");
    c.exec("UPDATE mktet SET DATUM = NULL WHERE id % 3 = 0");
}

const std::vector<WorkCase>& maintenanceCases() {
    static const std::vector<WorkCase> cases = [] {
        auto kitchen = [](const std::function<void(db::Connection&)>& more = {}) {
            return [more](db::Connection& c) {
                fillMaintenanceKitchen(c);
                if (more) more(c);
            };
        };
        const auto source = recipes::PriceSource::Accounting;
        const QStringList codes{"R0", "R1", "R2", "R3", "R4", "R5", "R6"};
        const QStringList recipeTables{"receptfej", "recepttet"};
        return std::vector<WorkCase>{
            {"month_accept",
             "a hónap zárása",
             false,
             kitchen(),
             [](db::Connection& c) {
                 const auto r = stock::acceptMonth(c, "2019.06");
                 expectOk(r.ok, r.message);
             },
             {"kulbefej", "mszkifej", "mszkifej_ossz", "helyfej", "system"},
             5},
            {"month_unlock",
             "a bizonylatok feloldása",
             false,
             kitchen([](db::Connection& c) { expectOk(stock::setHeadLocks(c, "2019.06", "L").ok, "lock"); }),
             [](db::Connection& c) { expectOk(stock::unlockMonths(c, "2019.06").ok, "unlock"); },
             {"kulbefej", "mszkifej", "mszkifej_ossz", "helyfej"},
             3},
            {"delete_documents", "a bizonylatok törlése", true,
             kitchen([](db::Connection& c) { c.exec("UPDATE cikktorzs SET KESZLET = id, ERTEK = 10 * id"); }),
             [](db::Connection& c) { maintenance::deleteDocuments(c, *maintenance::startMonth("2019.03")); },
             maintenance::documentTables() + QStringList{"cikktorzs", "system"}, 5},
            {"empty_tables",
             "az adattáblák törlése",
             true,
             kitchen(),
             [](db::Connection& c) {
                 maintenance::emptyTables(c, {"receptfej", "recepttet"});
             },
             {"receptfej", "recepttet"},
             3},
            {"delivery_notes",
             "a kiszállítási jegyek törlése",
             true,
             kitchen(),
             [](db::Connection& c) { maintenance::deleteDeliveryNotes(c); },
             {"mszkifej_kiszal", "mszkifej_kiszal2", "mktet_kiszal", "mktet_kiszal2",
              "szerkesztett_kiszallitasok", "system_plus"},
             3},
            {"old_menus",
             "az elavult étlapok törlése",
             true,
             kitchen(),
             [](db::Connection& c) { maintenance::deleteOldMenus(c, "2019"); },
             {"etlapok", "etlaptet"},
             3},
            {"old_closings",
             "a korábbi zárások törlése",
             true,
             kitchen(),
             [](db::Connection& c) { maintenance::deleteOldClosings(c, "2019"); },
             {"zkeszlet"},
             3},
            {"last_supplier",
             "az utolsó beszállító beírása a cikktörzsbe",
             false,
             kitchen(),
             [](db::Connection& c) { maintenance::lastSupplierToArticles(c, {}); },
             {"cikktorzs"},
             4},
            {"missing_articles",
             "a receptek anyagainak ellenőrzése",
             false,
             kitchen(),
             [](db::Connection& c) { maintenance::addMissingArticles(c, {}); },
             {"cikktorzs"},
             3},
            {"recipe_line_names",
             "a receptúra alapanyag-megnevezéseinek pontosítása",
             false,
             kitchen(),
             [](db::Connection& c) { maintenance::refreshRecipeLineNames(c, {}); },
             {"recepttet", "recepttet_oszlop"},
             4},
            {"age_groups",
             "a receptek korcsoport-megnevezésének pontosítása",
             false,
             kitchen(),
             [](db::Connection& c) { maintenance::refreshAgeGroupNames(c, {}); },
             {"receptfej"},
             3},
            {"shelf_life",
             "a receptek fogyaszthatóságának beírása",
             false,
             kitchen(),
             [](db::Connection& c) { maintenance::setShelfLife3Hours(c); },
             {"receptfej"},
             2},
            {"recipe_dates",
             "a receptek dátumadatának feltöltése",
             false,
             kitchen(),
             [](db::Connection& c) { maintenance::fillRecipeDates(c, QDate(2019, 6, 2)); },
             {"receptfej"},
             2},
            {"vat_27",
             "az ÁFA-kulcsok átírása",
             false,
             kitchen(),
             [](db::Connection& c) { maintenance::vatTo27(c); },
             {"cikktorzs"},
             2},
            {"vat_zero",
             "az ÁFA-kulcsok nullázása",
             false,
             kitchen(),
             [](db::Connection& c) { maintenance::vatToZero(c); },
             {"cikktorzs"},
             2},
            {"vat_lines",
             "az ÁFA-kulcsok beírása a bizonylatokba",
             false,
             kitchen(),
             [](db::Connection& c) {
                 maintenance::vatIntoLines(c, {"mktet", "kbtet"}, {});
             },
             {"mktet", "kbtet"},
             4},
            {"tizorai",
             "a tízórai megnevezésének javítása",
             false,
             kitchen(),
             [](db::Connection& c) { maintenance::fixTizorai(c); },
             {"etlaptet"},
             2},
            {"recipe_prices", "a receptek árainak pontosítása", false, kitchen(),
             [codes, source](db::Connection& c) {
                 recipes::priceRecipes(c, codes, source, recipes::ArticleCatalog::load(c));
             },
             recipeTables, 3},
            {"recipe_nutrients", "a receptek tápanyag-értékeinek számítása", false, kitchen(),
             [codes, source](db::Connection& c) {
                 recipes::recalcRecipes(c, codes, source, recipes::ArticleCatalog::load(c));
             },
             recipeTables, 4},
            {"sale_prices", "az eladási árak számítása", false, kitchen(),
             [codes](db::Connection& c) { recipes::setSalePrices(c, codes, 20); }, recipeTables, 2},
            {"empty_recipe_lines",
             "a receptúra üres sorainak törlése",
             true,
             kitchen(),
             [](db::Connection& c) { recipes::deleteLinesWithoutRecipe(c); },
             {"recepttet"},
             2},
            {"issue_totals",
             "az anyagkiadások összértékének újraszámítása",
             false,
             kitchen(),
             [](db::Connection& c) {
                 stock::issue::recomputeFrom(c, "18-00001", stock::issue::HeadValues::Cost);
             },
             {"mszkifej", "mktet"},
             4},
            {"issue_line_dates",
             "az anyagkiadások sorainak dátumjavítása",
             false,
             kitchen(),
             [](db::Connection& c) { stock::issue::repairLineDates(c); },
             {"mktet"},
             3},
            {"receipt_totals",
             "a bevételezések összértékének újraszámítása",
             false,
             kitchen(),
             [](db::Connection& c) { stock::retotalReceipts(c, journal::idsWhere(c, "kulbefej", "1")); },
             {"kulbefej"},
             3},
            {"inventory_sheet",
             "a leltártörzs készítése",
             false,
             kitchen([](db::Connection& c) { c.exec("UPDATE cikktorzs SET KESZLET = id"); }),
             [](db::Connection& c) {
                 const auto r = stock::buildInventorySheet(c, true);
                 expectOk(r.ok, r.error);
             },
             {"leltar"},
             3},
            {"menu_numbers",
             "az étlapok sorszámozása",
             false,
             kitchen(),
             [](db::Connection& c) { menus::renumberDays(c); },
             {"etlapok"},
             3},
            {"menu_nutrients",
             "az étlapok tápanyag-értékeinek számítása",
             false,
             kitchen(
                 [](db::Connection& c) { c.exec("UPDATE receptfej SET ENERGIA = 100 + id, ALER1 = '1'"); }),
             [](db::Connection& c) { menus::refreshDays(c, "2019.06.03", false); },
             {"etlapok", "etlaptet"},
             3},
        };
    }();
    return cases;
}

// The closing lists' work tables, filled by INSERT ... SELECT as a list
// gathers them (the month's issues and corrections with their names).
void gatherClosingLists(db::Connection& c) {
    lists::ListParams p;
    p.akthonap = "2019.06";
    for (const auto member : {lists::ClosingMember::Usage, lists::ClosingMember::Corrections}) {
        const QVariantList params = lists::closingGatheringParams(member, p);
        for (const QString& sql : lists::closingGathering(member, p))
            c.exec(sql, sql.contains('?') ? params : QVariantList{});
    }
}

const WorkCase kGathering{
    "list_gathering",
    "",
    false,
    [](db::Connection& c) { c.exec("INSERT INTO zarotetgyujto_uj (KOD, CIKKSZAM) VALUES ('régi', 'A1')"); },
    gatherClosingLists,
    {"zarotetgyujto_uj", "zarotetgyujto"},
    6};

// A schema fix of the maintenance menu: the server rewrites the article
// table whole under its new column types (its own statement, no journal).
const WorkCase kSchemaFix{"schema_fix",
                          "",
                          false,
                          [](db::Connection& c) {
                              c.exec("UPDATE cikktorzs SET KESZLET = id + 0.123, OKESZLET = 2 * id + 0.456, "
                                     "ERTEK = 10 * id + 0.789, ZSIR = id / 7");
                          },
                          [](db::Connection& c) {
                              // Its first statement: the fix's statements are each whole on their own.
                              schemafix::Fix fix = *schemafix::fixByHandler("Cikktrzsfloatdecimal1Click");
                              fix.statements.resize(1);
                              schemafix::run(c, fix, [](const QString&) {});
                          },
                          {"cikktorzs"},
                          6};

const WorkCase& workCase(const QString& name) {
    if (name == QLatin1String(kGathering.name)) return kGathering;
    if (name == QLatin1String(kSchemaFix.name)) return kSchemaFix;
    for (const auto* list : {&workCases(), &maintenanceCases()})
        for (const WorkCase& w : *list)
            if (name == QLatin1String(w.name)) return w;
    throw std::invalid_argument("no such work: " + name.toStdString());
}

// The first child of a work trial: the work, killed at one disk operation.
TEST(KillChild, WorkToDisk) {
    if (env(kDirVar).isEmpty()) GTEST_SKIP() << "run by DiskKills";
    QDir::setCurrent(env(kDirVar));
    db::Server::start();
    db::Connection& c = db::Connection::main();
    c.openEmbedded(kDatabase);
    diskops::arm(env("PELVAR_KILL_AT").toInt());
    EXPECT_NO_THROW(workCase(env("PELVAR_KILL_OP")).run(c));
    c.close();
    db::Server::stop();
    diskops::save("work.ops");
}

// Work killed at a spread of its disk writes: the next start leaves every
// row, each table as before the work or as after it, and says which: the
// work named as cut and left as before (or finished, when it is finished),
// or nothing when it had ended.
// Points: spread from the first operation to the last, or (interior) over
// the operations between them.
void killWork(DiskKills& t, db::Connection*& conn, const WorkCase& w, bool interior = false) {
    SCOPED_TRACE(w.name);
    const QStringList tables = w.tables + QStringList{"konyvnaplo"};
    const QString root = QDir::current().filePath("work_kills");
    const QString base = conn->database();
    fillWorkKitchen(*conn);
    if (w.prepare) w.prepare(*conn);
    const QStringList before = dump(*conn, base, tables);
    const QString source = root + '/' + w.name + "_source";
    t.copyDatabase(base, source + "/tables");
    w.run(*conn);
    const QStringList after = dump(*conn, base, tables);
    ASSERT_NE(before, after);

    auto trialDir = [&](int at) { return QStringLiteral("%1/%2_%3").arg(root, w.name).arg(at); };
    auto prepare = [&](int at) {
        std::filesystem::create_directories((trialDir(at) + "/data").toStdString());
        std::filesystem::copy((source + "/tables").toStdString(),
                              (trialDir(at) + "/data/" + kDatabase).toStdString());
    };
    prepare(0);
    ASSERT_EQ(t.runChildren("WorkToDisk", {t.childEnv(trialDir(0), w.name, 0)}), std::vector<int>{0});
    const QByteArray ops = t.opsOf(trialDir(0) + "/work.ops");
    ASSERT_GE(ops.count('D'), *w.during ? 2 : 1);
    const QStringList clean = t.childState(trialDir(0), tables);
    ASSERT_EQ(clean, after) << firstDifference(clean, after).toStdString();
    std::vector<int> points;
    for (int i = 0; i < w.points; ++i)
        points.push_back(interior ? int(qint64(i + 1) * ops.size() / (w.points + 1))
                                  : 1 + int(qint64(i) * (ops.size() - 1) / std::max(1, w.points - 1)));
    // The server's own statement: also each of its renames, where the new table takes the old one's place.
    if (!*w.during)
        for (qsizetype i = 0; i < ops.size(); ++i)
            if (ops[i] == 'R') points.push_back(int(i) + 1);
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    std::vector<QProcessEnvironment> works, starts;
    for (int at : points) {
        prepare(at);
        works.push_back(t.childEnv(trialDir(at), w.name, at));
        starts.push_back(t.childEnv(trialDir(at), w.name, 0, "1"));
    }
    const std::vector<int> killed = t.runChildren("WorkToDisk", works, 3);
    t.runChildren("StartFromDisk", starts, 3);
    int told = 0;
    const QString cut =
        QStringLiteral("A program legutóbb %1 közben állt le.").arg(QString::fromUtf8(w.during));
    for (size_t i = 0; i < points.size(); ++i) {
        const int at = points[i];
        SCOPED_TRACE(QStringLiteral("killed at disk operation %1 of %2 (%3)")
                         .arg(at)
                         .arg(ops.size())
                         .arg(QChar(ops.at(at - 1)))
                         .toStdString());
        EXPECT_EQ(killed[i], -1);
        const QStringList seen = t.childState(trialDir(at), tables);
        const bool isBefore = seen == before, isAfter = seen == after;
        EXPECT_TRUE(isBefore || isAfter)
            << "neither before nor after:" << firstDifference(seen, before).toStdString()
            << firstDifference(seen, after).toStdString();
        const QStringList messages = messagesOf(trialDir(at) + "/start1.msg");
        EXPECT_LE(messages.size(), 1) << messages.join("\n----\n").toStdString();
        const QString said = messages.join('\n');
        EXPECT_FALSE(said.contains("nem olvasható")) << said.toStdString();
        if (!*w.during) continue; // one statement of the server's own, whole by itself
        if (!said.contains(cut)) {
            // Not named: the work had ended.
            EXPECT_TRUE(isAfter) << said.toStdString();
            continue;
        }
        ++told;
        EXPECT_TRUE(said.endsWith("Kéri a raktárkészlet újragenerálását?")) << said.toStdString();
        // Left as before: taken back whole, or none of it written.
        const bool leftBefore = said.contains(": nem történt meg.\n") ||
                                said.contains(" állapotában van.\n") ||
                                said.contains(" állapotukban vannak.\n");
        if (w.finished && !leftBefore) {
            EXPECT_TRUE(isAfter);
            EXPECT_TRUE(said.contains(": befejezve, ")) << said.toStdString();
        } else {
            EXPECT_TRUE(isBefore);
            EXPECT_TRUE(leftBefore) << said.toStdString();
        }
    }
    // Kills inside the work were among them.
    if (*w.during) {
        EXPECT_GT(told, 0);
    }
    conn = &testdb::freshSchemaDatabase();
}

TEST_F(DiskKills, AKillAtAnyDiskWriteOfTheStockRegenerationLeavesTheArticlesBeforeOrAfter) {
    conn->exec("CREATE DATABASE IF NOT EXISTS kill_seen");
    killWork(*this, conn, workCase("regeneration"));
}

// One test per piece of work (named by it), so that the trials of a list
// of them can run in processes side by side.
class WorkKills : public DiskKills, public testing::WithParamInterface<std::string> {
  public:
    static std::vector<std::string> names(const std::vector<WorkCase>& cases, const char* except = "") {
        std::vector<std::string> out;
        for (const WorkCase& w : cases)
            if (std::strcmp(w.name, except) != 0) out.push_back(w.name);
        return out;
    }
    static std::string name(const testing::TestParamInfo<std::string>& info) { return info.param; }
};
class BulkRewriteKills : public WorkKills {};
class MaintenanceRewriteKills : public WorkKills {};

TEST_P(BulkRewriteKills, AKillAtAnyDiskWriteLeavesItsTablesBeforeOrAfter) {
    conn->exec("CREATE DATABASE IF NOT EXISTS kill_seen");
    killWork(*this, conn, workCase(QString::fromStdString(GetParam())));
}
INSTANTIATE_TEST_SUITE_P(DiskKills, BulkRewriteKills,
                         testing::ValuesIn(WorkKills::names(workCases(), "regeneration")), WorkKills::name);

TEST_P(MaintenanceRewriteKills, AKillAtAnyDiskWriteLeavesItsTablesBeforeOrAfter) {
    conn->exec("CREATE DATABASE IF NOT EXISTS kill_seen");
    killWork(*this, conn, workCase(QString::fromStdString(GetParam())), true);
}
INSTANTIATE_TEST_SUITE_P(DiskKills, MaintenanceRewriteKills,
                         testing::ValuesIn(WorkKills::names(maintenanceCases())), WorkKills::name);

// A kill while the server changes a table's column types leaves the table
// whole, as before or as after, with every row.
TEST_F(DiskKills, AKillWhileASchemaFixRewritesATableLeavesItBeforeOrAfter) {
    conn->exec("CREATE DATABASE IF NOT EXISTS kill_seen");
    killWork(*this, conn, kSchemaFix, true);
}

// The rows of a dump without their ids (a work table's ids are of no list).
QStringList withoutIds(QStringList rows) {
    for (QString& r : rows)
        r.replace(QRegularExpression(QStringLiteral("^(\\w+):\\d+\\|")), QStringLiteral("\\1:"));
    return rows;
}

// A list killed while it fills its work table: the next start leaves every
// table readable, and the list's next gathering fills the table as a clean
// one does (a work table needs no journal).
TEST_F(DiskKills, AKillWhileAListGathersLeavesAWorkTableTheNextGatheringFills) {
    conn->exec("CREATE DATABASE IF NOT EXISTS kill_seen");
    const WorkCase& w = kGathering;
    const QStringList tables = w.tables;
    const QString root = QDir::current().filePath("gathering_kills");
    fillWorkKitchen(*conn);
    w.prepare(*conn);
    const QString source = root + "/source";
    copyDatabase(conn->database(), source + "/tables");
    w.run(*conn);
    const QStringList gathered = dump(*conn, conn->database(), tables);
    ASSERT_GT(gathered.size(), 10);

    auto trialDir = [&](int at) { return QStringLiteral("%1/trial_%2").arg(root).arg(at); };
    auto prepare = [&](int at) {
        std::filesystem::create_directories((trialDir(at) + "/data").toStdString());
        std::filesystem::copy((source + "/tables").toStdString(),
                              (trialDir(at) + "/data/" + kDatabase).toStdString());
    };
    prepare(0);
    ASSERT_EQ(runChildren("WorkToDisk", {childEnv(trialDir(0), w.name, 0)}), std::vector<int>{0});
    const QByteArray ops = opsOf(trialDir(0) + "/work.ops");
    ASSERT_GE(ops.count('D'), 2) << ops.constData();
    std::vector<int> points;
    std::vector<QProcessEnvironment> works, starts, again;
    for (int i = 0; i < w.points; ++i) {
        const int at = int(qint64(i + 1) * ops.size() / (w.points + 1));
        points.push_back(at);
        prepare(at);
        works.push_back(childEnv(trialDir(at), w.name, at));
        starts.push_back(childEnv(trialDir(at), w.name, 0, "1"));
        again.push_back(childEnv(trialDir(at), w.name, 0));
    }
    const std::vector<int> killed = runChildren("WorkToDisk", works, 3);
    runChildren("StartFromDisk", starts, 3);
    // Every table reads after the start.
    for (int at : points)
        EXPECT_NO_THROW(childState(trialDir(at), tables));
    runChildren("WorkToDisk", again, 3);
    for (size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(QStringLiteral("killed at disk operation %1 of %2 (%3)")
                         .arg(points[i])
                         .arg(ops.size())
                         .arg(QChar(ops.at(points[i] - 1)))
                         .toStdString());
        EXPECT_EQ(killed[i], -1);
        const QStringList messages = messagesOf(trialDir(points[i]) + "/start1.msg");
        EXPECT_LE(messages.size(), 1) << messages.join("\n----\n").toStdString();
        EXPECT_FALSE(messages.join('\n').contains("nem olvasható")) << messages.join('\n').toStdString();
        const QStringList regathered = withoutIds(childState(trialDir(points[i]), tables));
        EXPECT_EQ(regathered, withoutIds(gathered))
            << firstDifference(regathered, withoutIds(gathered)).toStdString();
    }
}

} // namespace
