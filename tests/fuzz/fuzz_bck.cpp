// Feeds arbitrary bytes to the ".bck" reader: the title and identity list,
// and a restore into a scratch folder (full paths or bare names, some files
// passed over). Any input must end in true or false, never in a crash, a
// write outside the folder or an unbounded allocation.
#include "app/backupfile.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Restored files are synced to disk before they take their names; memory
    // keeps that cheap.
    static QTemporaryDir scratch(QDir(QStringLiteral("/dev/shm")).exists()
                                     ? QStringLiteral("/dev/shm/fuzz_bck-XXXXXX")
                                     : QDir::tempPath() + QStringLiteral("/fuzz_bck-XXXXXX"));
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        TBackupFile bf;
        QStringList ids;
        bf.GetArchiveTitleFromStream(&buf, &ids);
    }
    const QString target = scratch.path() + QStringLiteral("/out");
    {
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        TBackupFile bf;
        bf.OnError = [](TBackupFile&, int, const QString&) {};
        bf.OnNeedDisk = [](TBackupFile&, quint16, bool& cont) { cont = false; };
        bf.RestoreFullPath = size > 0 && (data[size - 1] & 1);
        bf.RestoreMode = size > 0 && (data[size - 1] & 2) ? rmNoOverwrite : rmAll;
        int n = 0;
        bf.OnRestoreFile = [&n](TBackupFile&, QString&, qint32, bool& doRestore) {
            if (++n % 3 == 0) doRestore = false;
        };
        bf.RestoreFromStream(&buf, target);
    }
    // Whatever was restored must lie inside the target folder.
    QDir root(scratch.path());
    for (const QString& e : root.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        if (e != QLatin1String("out")) __builtin_trap();
    QDir(target).removeRecursively();
    return 0;
}
