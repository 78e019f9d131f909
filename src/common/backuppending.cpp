#include "common/backuppending.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace backuppending {

namespace {

const QString kMarker = QStringLiteral("betoltes.txt");

struct Marker {
    QString database;
    QString source;
    bool applying = false;
    QStringList files;
};

QString baseName(const QString& file) {
    return file.left(file.lastIndexOf(QLatin1Char('.')));
}

bool writeMarker(const QString& dir, const Marker& m) {
    QSaveFile f(dir + QLatin1Char('/') + kMarker);
    if (!f.open(QIODevice::WriteOnly)) return false;
    QString text =
        QStringLiteral("database=%1\nsource=%2\nstate=%3\n")
            .arg(m.database, m.source, m.applying ? QStringLiteral("applying") : QStringLiteral("staged"));
    for (const QString& file : m.files)
        text += QStringLiteral("file=") + file + QLatin1Char('\n');
    f.write(text.toUtf8());
    return f.commit();
}

bool readMarker(const QString& dir, Marker& m) {
    QFile f(dir + QLatin1Char('/') + kMarker);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        const QString key = line.left(eq), value = line.mid(eq + 1);
        if (key == QLatin1String("database"))
            m.database = value;
        else if (key == QLatin1String("source"))
            m.source = value;
        else if (key == QLatin1String("state"))
            m.applying = value == QLatin1String("applying");
        else if (key == QLatin1String("file"))
            m.files << value;
    }
    return true;
}

bool emptyFolder(const QString& path) {
    QDir dir(path);
    if (dir.exists() && !dir.removeRecursively()) return false;
    return QDir().mkpath(path);
}

// Replaces dst by a copy of src; the copy is complete before it takes the name.
bool copyOver(const QString& src, const QString& dst) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path tmp = fs::path(dst.toStdString() + ".tmp");
    fs::copy_file(src.toStdString(), tmp, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(tmp, dst.toStdString(), ec);
    if (ec) fs::remove(tmp, ec);
    return !ec && QFileInfo(dst).size() == QFileInfo(src).size();
}

// Puts a file's data on the disk before the staged copy that could redo it is dropped.
bool syncFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Every named file of a folder, and the folder, on the disk. The writeback
// of all files starts before the first waits, so their blocks are allocated
// in one journal transaction that the first sync commits; later syncs only
// wait for their own data. Unlike a sync of the whole file system, this
// never waits for other programs' unwritten data.
bool syncFiles(const QString& dir, const QStringList& files) {
    QList<QByteArray> paths;
    for (const QString& file : files) {
        const QString path = dir + QLatin1Char('/') + file;
        if (!QFileInfo(path).isFile()) return false;
        paths << QFile::encodeName(path);
    }
    // Open one file at a time: a backup may hold more files than a process may keep open.
    for (const QByteArray& path : paths) {
        const int fd = ::open(path.constData(), O_RDONLY);
        if (fd < 0) return false;
        ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE); // a hint: the fdatasync below decides
        ::close(fd);
    }
    for (const QByteArray& path : paths) {
        const int fd = ::open(path.constData(), O_RDONLY);
        if (fd < 0) return false;
        const bool ok = ::fdatasync(fd) == 0;
        ::close(fd);
        if (!ok) return false;
    }
    return syncFile(dir);
}

bool moveFile(const QString& src, const QString& dst) {
    QFile::remove(dst);
    return QFile::rename(src, dst); // falls back to copy and remove across file systems
}

// Table files of the given tables in a folder.
QStringList tableFilesOf(const QString& dir, const QSet<QString>& bases) {
    QStringList out;
    for (const QString& f : QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name))
        if (isTableFileName(f) && bases.contains(baseName(f))) out << f;
    return out;
}

PendingRestoreStatus failed(const QString& workDir, const QString& reason) {
    discardStaging(workDir);
    PendingRestoreStatus s;
    s.state = PendingRestoreStatus::Failed;
    s.message = QStringLiteral("A betöltés nem sikerült.\n") + reason;
    return s;
}

QString workOr(const QString& workDir) {
    return workDir.isEmpty() ? QDir::currentPath() : workDir;
}

} // namespace

QString stagingDir(const QString& workDir) {
    return workOr(workDir) + QStringLiteral("/betoltes_work");
}
QString previousDir(const QString& workDir) {
    return workOr(workDir) + QStringLiteral("/betoltes_elozo");
}

bool isTableFileName(const QString& name) {
    // MariaDB encodes every other character of a table name as @xxxx, so a
    // sound table file never carries a folder, a dot or a blank in its base.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_$@][A-Za-z0-9_$@-]*\\.(frm|MYD|MYI)$"));
    return re.match(name).hasMatch();
}

QString fileWithoutDefinition(const QStringList& names) {
    QSet<QString> definitions;
    for (const QString& f : names)
        if (f.endsWith(QLatin1String(".frm"))) definitions.insert(baseName(f));
    for (const QString& f : names)
        if (!definitions.contains(baseName(f))) return f;
    return QString();
}

QString beginStaging(const QString& workDir) {
    const QString dir = stagingDir(workDir);
    if (!emptyFolder(dir)) throw std::runtime_error("staging");
    return dir;
}

void commitStaging(const QString& workDir, const QString& database, const QStringList& files,
                   const QString& source) {
    // The staged files reach the disk before the marker that makes them
    // count: after a crash the next start never applies half-written files.
    const QString dir = stagingDir(workDir);
    if (!syncFiles(dir, files)) throw std::runtime_error("sync");
    Marker m;
    m.database = database;
    m.source = source;
    m.files = files;
    if (!writeMarker(dir, m)) throw std::runtime_error("marker");
}

void discardStaging(const QString& workDir) {
    // The marker goes first: a stop halfway leaves loose files, never a
    // marker that names files already removed.
    QFile::remove(stagingDir(workDir) + QLatin1Char('/') + kMarker);
    QDir(stagingDir(workDir)).removeRecursively();
}

bool hasPendingRestore(const QString& workDir) {
    return QFileInfo::exists(stagingDir(workDir) + QLatin1Char('/') + kMarker);
}

QString preparedMessage(int files) {
    return QStringLiteral("Az adatmentés ellenőrizve: %1 adatfile betöltésre kész.\n"
                          "A program most befejeződik; a betöltés a következő indításkor fejeződik be.")
        .arg(files);
}

PendingRestoreStatus applyPendingRestore(const QString& dataDir, const QString& database,
                                         const QString& workDir) {
    const QString staging = stagingDir(workDir);
    Marker m;
    if (!readMarker(staging, m)) return {};
    if (m.database.compare(database, Qt::CaseInsensitive) != 0)
        return failed(
            workDir,
            QStringLiteral("A mentés a(z) %1 adatbázisé, nem a(z) %2 adatbázisé.").arg(m.database, database));
    if (m.files.isEmpty()) return failed(workDir, QStringLiteral("Az adatmentés nem tartalmaz adattáblát."));
    QSet<QString> bases;
    for (const QString& f : m.files) {
        if (!isTableFileName(f) || !QFileInfo(staging + QLatin1Char('/') + f).isFile())
            return failed(workDir, QStringLiteral("Hiányzó vagy hibás adatfile: %1").arg(f));
        bases.insert(baseName(f));
    }
    if (const QString orphan = fileWithoutDefinition(m.files); !orphan.isEmpty())
        return failed(workDir, QStringLiteral("Hiányos adattábla az adatmentésben: %1").arg(orphan));

    // The server runs with lower-case table names, which covers database folders too.
    const QString dbDir = dataDir + QLatin1Char('/') + database.toLower();
    const QString prev = previousDir(workDir);
    if (!QDir().mkpath(dbDir))
        return failed(workDir, QStringLiteral("Az adatbázis könyvtára nem hozható létre."));

    auto moveBack = [&] {
        for (const QString& f : tableFilesOf(prev, bases))
            moveFile(prev + QLatin1Char('/') + f, dbDir + QLatin1Char('/') + f);
    };
    // After a failed copy the kept files come back; the tables are as before.
    auto rollBack = [&] {
        for (const QString& f : tableFilesOf(dbDir, bases))
            QFile::remove(dbDir + QLatin1Char('/') + f);
        moveBack();
    };

    // A start that stopped while applying finds the replaced files already
    // kept; moving again would overwrite them with half-applied ones.
    if (!m.applying) {
        if (!emptyFolder(prev))
            return failed(workDir, QStringLiteral("A régi adatfile-ok nem menthetők félre."));
        for (const QString& f : tableFilesOf(dbDir, bases)) {
            if (!moveFile(dbDir + QLatin1Char('/') + f, prev + QLatin1Char('/') + f)) {
                moveBack();
                return failed(workDir, QStringLiteral("Az adatfile nem cserélhető: %1").arg(f));
            }
        }
        m.applying = true;
        if (!writeMarker(staging, m)) {
            rollBack();
            return failed(workDir, QStringLiteral("A betöltés állapota nem írható."));
        }
    }
    for (const QString& f : m.files) {
        if (!copyOver(staging + QLatin1Char('/') + f, dbDir + QLatin1Char('/') + f)) {
            rollBack();
            return failed(workDir, QStringLiteral("Az adatfile nem írható: %1").arg(f));
        }
    }
    syncFiles(dbDir, m.files);
    discardStaging(workDir);
    PendingRestoreStatus s;
    s.state = PendingRestoreStatus::Applied;
    s.files = int(m.files.size());
    const QString n = QString::number(s.files);
    s.message = QStringLiteral("Betöltés sikeresen befejeződött. ") + n + QStringLiteral(" adatfile, a  ") +
                n + QStringLiteral(" adatfile-ből.");
    return s;
}

} // namespace backuppending
