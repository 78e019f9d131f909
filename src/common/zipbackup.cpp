/*
 * Saves the database's table files into a zip archive and unpacks such an archive into a staging
 * directory for a restore. quickBackup and dailyBackup choose a name and call writeBackup, which
 * has stageTables copy the files under a read lock and writeZip compress the copies. Small files
 * are deflated ahead by Packer's threads and reach libzip through the packedSource callback;
 * libzip streams the others itself. For a restore, openChecked examines the entry list before
 * stageRestore writes anything. Failures travel as BackupError; writeBackup turns them into an
 * Outcome, while checkArchive and stageRestore let them through.
 */
#include "common/zipbackup.h"

#include "common/backuppending.h"
#include "common/settings.h"
#include "platform/db/connection.h"
#include "platform/db/server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace zipbackup {

namespace {

// The library's text names the system's error too ("Can't open file: No
// such file or directory"); it goes beside the Hungarian reason for errors
// the system reported.
BackupError zipFailure(zip_error_t* e) {
    const int code = zip_error_code_zip(e);
    const bool system = zip_error_system_type(e) != ZIP_ET_NONE;
    return BackupError(zipErrorReason(code),
                       system ? QString::fromLocal8Bit(zip_error_strerror(e)) : QString());
}

// For calls such as zip_open that report just a number. libzip picks up the current errno for
// codes of the system kind, so no other system call may come between the failure and this one.
BackupError zipFailure(int code) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    BackupError failure = zipFailure(&e);
    zip_error_fini(&e);
    return failure;
}

// Discarding drops the archive without writing it, so an exception on the way leaves no half-made
// target. The path that succeeds must close the archive itself and then release the pointer.
struct ZipCloser {
    void operator()(zip_t* za) const {
        if (za) zip_discard(za);
    }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

bool isBareName(const QString& name) {
    // The name is appended to the target directory; a separator or ".." in it would place the
    // archive somewhere else.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           name != QLatin1String(".") && name != QLatin1String("..");
}

// Table files compressed ahead of the archive on worker threads: deflate is
// nearly all of a backup's time, and the archive itself is written in one
// sequence. Each file becomes the raw deflate stream the archive stores (at
// the archive's level), with its size, checksum and time; the archive takes
// it as it is. At most a few files wait compressed in memory.
class Packer {
  public:
    // A worker fills its own copy and moves it into m_packed under the mutex with done set. From
    // then on only release changes it, by dropping the data.
    struct Packed {
        bool done = false;
        int zipError = ZIP_ER_OK; // with the system's errno in sysError
        int sysError = 0;
        QByteArray data;
        zip_uint64_t size = 0;
        zip_uint32_t crc = 0;
        time_t mtime = 0;
    };

    // Files larger than this are left to the archive's own streaming.
    static constexpr qint64 kLargestPacked = 32 * 1024 * 1024;

    Packer(const QStringList& files, int threads) : m_files(files), m_packed(size_t(files.size())) {
        // With four threads, workers may run up to eight files ahead of the last released one. The
        // window is set before the first thread starts, since the threads read it at once. Without
        // files the caller passes 0 threads, and no worker is started.
        m_window = 2 * threads;
        for (int i = 0; i < threads; ++i)
            m_workers.emplace_back([this] { work(); });
    }
    ~Packer() {
        {
            // The flag is set under the mutex so that a worker about to sleep cannot miss the
            // wake-up. A worker in the middle of a file finishes it first. The joins must come
            // before the members go, because the threads use them.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_cv.notify_all();
        for (std::thread& t : m_workers)
            t.join();
    }
    Packer(const Packer&) = delete;
    Packer& operator=(const Packer&) = delete;

    // Blocks until file i is compressed.
    const Packed& wait(int i) {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Asked out of order, the window widens rather than wait for ever.
        if (i >= m_released + m_window) {
            // With nothing released and a window of 8, a request for file 10 widens it to 11,
            // which lets the workers claim indices up to 10. The wider window then stays.
            m_window = i - m_released + 1;
            m_cv.notify_all();
        }
        m_cv.wait(lock, [&] { return m_packed[size_t(i)].done; });
        // The reference remains valid after the mutex is unlocked because m_packed keeps its size
        // from the constructor on.
        return m_packed[size_t(i)];
    }
    // File i is written: its data goes, its description stays.
    void release(int i) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_packed[size_t(i)].data = QByteArray();
            // Closing and freeing a source both come here, so a second call for the same file must
            // do no harm; max keeps the mark from moving backwards. Moving it forward is what lets
            // the workers claim further files.
            m_released = std::max(m_released, i + 1);
        }
        m_cv.notify_all();
    }

  private:
    void work() {
        for (;;) {
            int i;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                // Sleeps until there is a file to claim within the window or the packer is
                // stopping. Once the files run out, the worker waits here for the destructor.
                m_cv.wait(lock, [&] {
                    return m_stop || (m_next < int(m_files.size()) && m_next < m_released + m_window);
                });
                if (m_stop) return;
                i = m_next++;
            }
            // Runs without the mutex, so several files are compressed at the same time; the index
            // claimed above belongs to this worker alone.
            Packed p = pack(m_files[i]);
            p.done = true;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_packed[size_t(i)] = std::move(p);
            }
            m_cv.notify_all();
        }
    }

    // Reads one file whole and deflates it in a single step. A failure is returned inside the
    // result, as a libzip code with an errno, because it happens on a worker thread; it surfaces
    // when the archive opens or examines the source.
    static Packed pack(const QString& file) {
        Packed p;
        auto fail = [&p](int code) {
            p.zipError = code;
            // Takes errno as it stands at the call, so failures that do not come from the system
            // set it to 0 first.
            p.sysError = errno;
            return p;
        };
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return fail(ZIP_ER_OPEN);
        struct stat st;
        if (::fstat(fd, &st) != 0) {
            ::close(fd);
            return fail(ZIP_ER_READ);
        }
        QByteArray raw(qsizetype(st.st_size), Qt::Uninitialized);
        qsizetype got = 0;
        // read may deliver less than asked or be interrupted by a signal, hence the loop. It ends
        // early on an error or when the file has become shorter since fstat, and the size test
        // below catches both.
        while (got < raw.size()) {
            const ssize_t n = ::read(fd, raw.data() + got, size_t(raw.size() - got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += n;
        }
        // Saved first because close may overwrite errno.
        const int readErrno = errno;
        ::close(fd);
        if (got != raw.size()) {
            errno = got < raw.size() && readErrno ? readErrno : 0;
            return fail(ZIP_ER_READ);
        }
        p.size = zip_uint64_t(raw.size());
        p.mtime = st.st_mtime;
        // Taken over the uncompressed bytes, as the zip format requires.
        p.crc = zip_uint32_t(crc32_z(crc32_z(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(raw.constData()),
                                     size_t(raw.size())));
        // As the archive deflates: raw stream, level 6, the largest memory level.
        z_stream z{};
        if (deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY) != Z_OK) {
            errno = 0;
            return fail(ZIP_ER_MEMORY);
        }
        // deflateBound gives the worst-case size, so one call with Z_FINISH has room for the whole
        // stream, and any answer but Z_STREAM_END is a failure. The size limit on packed files
        // keeps the casts to uInt below within range.
        p.data.resize(qsizetype(deflateBound(&z, uLong(raw.size()))));
        z.next_in = reinterpret_cast<Bytef*>(raw.data());
        z.avail_in = uInt(raw.size());
        z.next_out = reinterpret_cast<Bytef*>(p.data.data());
        z.avail_out = uInt(p.data.size());
        const int rc = deflate(&z, Z_FINISH);
        p.data.resize(qsizetype(z.total_out));
        deflateEnd(&z);
        if (rc != Z_STREAM_END) {
            errno = 0;
            p.data = QByteArray();
            return fail(ZIP_ER_ZLIB);
        }
        return p;
    }

    const QStringList m_files;
    std::vector<Packed> m_packed;
    std::vector<std::thread> m_workers;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    // The next file to claim. The mutex guards this and the three fields below as well as
    // m_packed; a file is claimed only while m_next is below m_released + m_window.
    int m_next = 0;
    int m_released = 0;
    int m_window = 1;
    bool m_stop = false;
};

// The archive's source of one packed file: the deflate stream as stored.
struct PackedSource {
    Packer* packer;
    // Counts packed files, not archive entries: for a small, a large and a small file, the two
    // small ones have the indices 0 and 1.
    int index;
    qsizetype pos = 0;
    zip_error_t error;
};

// Answers libzip's requests for one entry. A failing command stores its error in the state and
// returns -1, after which libzip fetches the details with ZIP_SOURCE_ERROR. Opening, reading and
// examining block until a worker has finished the file.
zip_int64_t packedSource(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* s = static_cast<PackedSource*>(state);
    auto failed = [s](const Packer::Packed& p) {
        if (p.zipError == ZIP_ER_OK) return false;
        zip_error_set(&s->error, p.zipError, p.sysError);
        return true;
    };
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        if (failed(s->packer->wait(s->index))) return -1;
        s->pos = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        const Packer::Packed& p = s->packer->wait(s->index);
        // Hands out at most what is left: with 100 bytes remaining and room for 8192, it copies
        // 100, and the next call returns 0, which libzip takes as the end.
        const qsizetype n = qsizetype(std::min<zip_uint64_t>(len, zip_uint64_t(p.data.size() - s->pos)));
        std::memcpy(data, p.data.constData() + s->pos, size_t(n));
        s->pos += n;
        return n;
    }
    case ZIP_SOURCE_CLOSE:
        // The data is dropped at the first close, so a source can be read through just once.
        s->packer->release(s->index);
        return 0;
    case ZIP_SOURCE_STAT: {
        const Packer::Packed& p = s->packer->wait(s->index);
        if (failed(p)) return -1;
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        // Announcing deflated data together with both sizes and the checksum is what lets libzip
        // copy the stream instead of compressing it again.
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC |
                    ZIP_STAT_MTIME | ZIP_STAT_ENCRYPTION_METHOD;
        st->size = p.size;
        st->comp_size = zip_uint64_t(p.data.size());
        st->comp_method = ZIP_CM_DEFLATE;
        st->encryption_method = ZIP_EM_NONE;
        st->crc = p.crc;
        st->mtime = p.mtime;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&s->error, data, len);
    case ZIP_SOURCE_FREE:
        // A source that was never opened is released too, so the workers are not held up by it.
        // The state was allocated in writeZip and ends here.
        s->packer->release(s->index);
        zip_error_fini(&s->error);
        delete s;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // The list must end with -1. It names no seek command, so libzip reads the source from
        // front to back.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace

QString zipErrorReason(int code) {
    switch (code) {
    case ZIP_ER_NOZIP:
        return QStringLiteral("A fájl nem zip archívum.");
    case ZIP_ER_INCONS:
        return QStringLiteral("A zip archívum sérült.");
    case ZIP_ER_EOF:
        return QStringLiteral("A zip archívum csonka.");
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        return QStringLiteral("Sérült adat a zip archívumban.");
    case ZIP_ER_MULTIDISK:
        return QStringLiteral("Több kötetre bontott zip archívum nem tölthető be.");
    case ZIP_ER_COMPNOTSUPP:
        return QStringLiteral("A zip archívum tömörítési módja nem ismert.");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return QStringLiteral("Jelszóval védett zip archívum nem tölthető be.");
    case ZIP_ER_NOENT:
        return QStringLiteral("A fájl nem található.");
    case ZIP_ER_OPEN:
        return QStringLiteral("A fájl nem nyitható meg.");
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL:
        return QStringLiteral("A fájl nem olvasható.");
    case ZIP_ER_WRITE:
    case ZIP_ER_CLOSE:
        return QStringLiteral("A fájl nem írható (megtelt a lemez, vagy nincs írási jog).");
    case ZIP_ER_TMPOPEN:
        return QStringLiteral("Az ideiglenes fájl nem hozható létre.");
    case ZIP_ER_RENAME:
        return QStringLiteral("Az ideiglenes fájl nem nevezhető át.");
    case ZIP_ER_REMOVE:
        return QStringLiteral("A fájl nem törölhető.");
    case ZIP_ER_EXISTS:
        return QStringLiteral("A fájl már létezik.");
    case ZIP_ER_MEMORY:
        return QStringLiteral("Nincs elég memória.");
    // Codes without a text of their own keep their number in the message, so the cause can still
    // be traced.
    default:
        return QStringLiteral("A zip archívum kezelése nem sikerült (hibakód: %1).").arg(code);
    }
}

TableReadLock::TableReadLock(db::Connection& conn) : m_conn(conn) {
    // Holds back writes from all connections until it is released, and makes the server close its
    // open tables first. The lock belongs to this connection's session, so the same connection
    // must release it and has to outlive this object.
    m_conn.exec(QStringLiteral("FLUSH TABLES WITH READ LOCK"));
}

TableReadLock::~TableReadLock() {
    // The destructor may run while another exception is on its way, and a second one leaving it
    // would end the program.
    try {
        m_conn.exec(QStringLiteral("UNLOCK TABLES"));
    } catch (...) {
    }
}

QString sanitizeCustomerId(const QString& id) {
    QString out;
    // Keeps ASCII letters, digits, "_" and "-", and drops the rest: "Óvoda 12/a" becomes
    // "voda12a". An id with none of these gives an empty text, and the archive name is still
    // usable.
    for (const QChar c : id.trimmed()) {
        const ushort u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' ||
            u == '-')
            out += c;
    }
    return out;
}

QString archiveName(Road road, const QDateTime& now, const QString& customerId, const QString& variant) {
    const QString ymd = now.toString(QStringLiteral("yyMMdd"));
    const QString hm = now.toString(QStringLiteral("HHmm"));
    const QString tail =
        sanitizeCustomerId(customerId) + QStringLiteral("_pelvar") + variant + QStringLiteral(".zip");
    // On 5 March 2024 at 14:07, with id "ab1" and variant "222", the form gives
    // "m240305_1407ab1_pelvar222.zip", the quick backup the same with "A" in front, and the daily
    // one "A240305ab1_pelvar222.zip". The daily name has no time, so there is one per day.
    switch (road) {
    case Road::Form:
        return QLatin1Char('m') + ymd + QLatin1Char('_') + hm + tail;
    case Road::Quick:
        return QLatin1Char('A') + ymd + QLatin1Char('_') + hm + tail;
    case Road::Daily:
        break;
    }
    return QLatin1Char('A') + ymd + tail;
}

Site Site::fromSettings() {
    Site s;
    s.workDir = QDir::currentPath();
    s.databaseDir = session::current().adatbazisutvonal;
    if (s.databaseDir.isEmpty())
        s.databaseDir = db::Server::dataDir() + QLatin1Char('/') + session::current().adatbazisnev;
    // The trailing slashes must go first: QFileInfo finds no file name in a path that ends with
    // one, and the lower-case step below needs it.
    while (s.databaseDir.endsWith(QLatin1Char('/')))
        s.databaseDir.chop(1);
    // The server keeps database folders in lower case.
    const QFileInfo dir(s.databaseDir);
    // Tried only when the folder is not found as written, and only the last part of the path
    // changes.
    if (!dir.exists()) s.databaseDir = dir.absolutePath() + QLatin1Char('/') + dir.fileName().toLower();
    s.customerId = session::current().ugyfelazonosito;
    s.variant = session::current().prgvaltozat;
    return s;
}

QString developerFlagFile(const QString& workDir) {
    return workDir + QStringLiteral("/fejleszto.flag");
}

QStringList tableFiles(const QString& dir) {
    QStringList out;
    for (const QString& f : QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name))
        if (backuppending::isTableFileName(f)) out << f;
    return out;
}

QStringList stageTables(db::Connection& conn, const QString& databaseDir, const QString& stagingDir) {
    QDir staging(stagingDir);
    // Old copies must never stand in for a file that failed to copy.
    if ((staging.exists() && !staging.removeRecursively()) || !QDir().mkpath(stagingDir))
        throw BackupError(QStringLiteral("A munkakönyvtár nem üríthető."), stagingDir);
    QStringList out;
    try {
        // Taken before the directory is listed, so the list and the contents belong to the same
        // moment. It ends with this block, also when a copy fails; compression happens later on
        // the copies, and others can write again meanwhile.
        TableReadLock lock(conn);
        for (const QString& f : tableFiles(databaseDir)) {
            const QString dst = stagingDir + QLatin1Char('/') + f;
            std::error_code ec;
            // The error_code form reports a failure through ec, so the message can name the file.
            std::filesystem::copy_file((databaseDir + QLatin1Char('/') + f).toStdString(), dst.toStdString(),
                                       std::filesystem::copy_options::overwrite_existing, ec);
            if (ec)
                throw BackupError(QStringLiteral("Az adatfile nem másolható: %1").arg(f),
                                  QString::fromLocal8Bit(ec.message()));
            out << dst;
        }
    } catch (const db::DbError& e) {
        throw BackupError(QStringLiteral("Az adattáblák nem zárolhatók a mentés idejére."), e.text());
    }
    return out;
}

void writeZip(const QStringList& files, const QString& target, const Progress& progress) {
    if (files.isEmpty()) throw BackupError(QStringLiteral("Nincs menthető adattábla."));
    const QString tmp = target + QStringLiteral(".tmp");
    // Clears what an interrupted earlier run may have left.
    QFile::remove(tmp);
    int err = 0;
    // Small files are packed ahead on worker threads; larger ones the
    // archive deflates itself as it closes, a piece at a time.
    QStringList packed;
    std::vector<bool> isPacked;
    for (const QString& f : files) {
        const QFileInfo info(f);
        // The size limit is inclusive. A path that is not a regular file goes to libzip's own file
        // source.
        isPacked.push_back(info.isFile() && info.size() <= Packer::kLargestPacked);
        if (isPacked.back()) packed << f;
    }
    // Between one and four threads, and no more than there are files to pack: eight processors and
    // three small files give three.
    const int threads = std::clamp(QThread::idealThreadCount(), 1, 4);
    // Declared before the archive: its sources read from the packer until it is discarded.
    Packer packer(packed, std::min(threads, int(packed.size())));
    int packedIndex = 0;
    ZipPtr za(zip_open(QFile::encodeName(tmp).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err));
    if (!za) throw zipFailure(err);
    for (size_t i = 0; i < size_t(files.size()); ++i) {
        const QString& f = files[qsizetype(i)];
        zip_error_t ze;
        zip_error_init(&ze);
        zip_source_t* src;
        if (isPacked[i]) {
            // Once zip_source_function succeeds, the source owns this state and frees it through
            // ZIP_SOURCE_FREE. Only when it returns null does the state have to be deleted here.
            auto* state = new PackedSource{&packer, packedIndex++, 0, {}};
            zip_error_init(&state->error);
            src = zip_source_function(za.get(), packedSource, state);
            if (!src) {
                zip_error_fini(&state->error);
                delete state;
            }
        } else {
            src = zip_source_file_create(QFile::encodeName(f).constData(), 0, -1, &ze);
        }
        if (!src) {
            // The two ways of making a source report errors in different places: the callback
            // source in the archive, the file source in ze. The text is copied before ze is
            // finished.
            const BackupError failure = isPacked[i] ? zipFailure(zip_get_error(za.get())) : zipFailure(&ze);
            zip_error_fini(&ze);
            throw failure;
        }
        zip_error_fini(&ze);
        const QByteArray name = QFileInfo(f).fileName().toUtf8();
        const zip_int64_t idx =
            zip_file_add(za.get(), name.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (idx < 0) {
            // Adding an entry hands the source over to the archive only on success; after a
            // failure it still belongs to this function.
            zip_source_free(src);
            throw zipFailure(zip_get_error(za.get()));
        }
        if (zip_set_file_compression(za.get(), zip_uint64_t(idx), ZIP_CM_DEFLATE, 6) != 0)
            throw zipFailure(zip_get_error(za.get()));
    }
    // The entries are written (the large ones compressed) while the archive closes.
    struct ProgressState {
        const Progress* progress;
        int count;
        int last;
    } state{&progress, int(files.size()), -1};
    if (progress)
        zip_register_progress_callback_with_state(
            za.get(), 0.001,
            [](zip_t*, double done, void* ud) {
                auto* s = static_cast<ProgressState*>(ud);
                // Turns the finished fraction into a file count: 0.5 of 7 files gives int(3.5 +
                // 0.5) = 4. The caller is told only when the number changes; last starts at -1 so
                // that a 0 is reported too.
                const int n = qBound(0, int(done * s->count + 0.5), s->count);
                if (n != s->last) (*s->progress)(s->last = n, s->count);
            },
            nullptr, &state);
    // Sources are read and the temporary file is written in this call. After a failure the archive
    // is still open and za discards it.
    if (zip_close(za.get()) != 0) {
        const BackupError failure = zipFailure(zip_get_error(za.get()));
        QFile::remove(tmp);
        throw failure;
    }
    // A successful close has already freed the handle; discarding it again would be a double free.
    za.release();
    // The archive is on the disk before it takes the name that says "done".
    if (const int fd = ::open(QFile::encodeName(tmp).constData(), O_RDONLY); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    std::error_code ec;
    // The temporary file lies beside the target, so this is a rename within one directory, which
    // replaces an existing file in one step. Nobody sees a half-written archive under the final
    // name.
    std::filesystem::rename(QFile::encodeName(tmp).toStdString(), QFile::encodeName(target).toStdString(),
                            ec);
    if (ec) {
        QFile::remove(tmp);
        throw BackupError(QStringLiteral("Az archívum nem kaphatta meg a végleges nevét."),
                          QString::fromLocal8Bit(ec.message()));
    }
    if (progress) progress(int(files.size()), int(files.size()));
}

// Reports failures in the Outcome instead of throwing, so callers look at the status. The path is
// set first and is therefore present after a failure too.
Outcome writeBackup(db::Connection& conn, const Site& site, const QString& targetDir, const QString& name,
                    const Progress& progress) {
    Outcome o;
    o.path = targetDir + QLatin1Char('/') + name;
    try {
        // Tested before any directory is created or any table is locked.
        if (!isBareName(name)) throw BackupError(QStringLiteral("Hibás mentési azonosító: %1").arg(name));
        if (!QDir().mkpath(targetDir))
            throw BackupError(QStringLiteral("A mentési hely nem érhető el: %1").arg(targetDir));
        const QStringList files = stageTables(conn, site.databaseDir, site.stagingDir());
        writeZip(files, o.path, progress);
        o.status = Outcome::Written;
        o.files = int(files.size());
    } catch (const BackupError& e) {
        o.status = Outcome::Failed;
        o.reason = e.reason();
        o.detail = e.detail();
    } catch (const std::exception& e) {
        o.status = Outcome::Failed;
        o.reason = QStringLiteral("Váratlan hiba a mentés közben.");
        o.detail = QString::fromUtf8(e.what());
    }
    return o;
}

Outcome quickBackup(db::Connection& conn, const Site& site, const QDateTime& now, const Progress& progress) {
    const QString name = archiveName(Road::Quick, now, site.customerId, site.variant);
    // The name is exact to the minute, so a second request within the same minute reports the
    // existing archive and does not overwrite it.
    if (QFileInfo::exists(site.backupDir() + QLatin1Char('/') + name)) {
        Outcome o;
        o.status = Outcome::Exists;
        o.path = site.backupDir() + QLatin1Char('/') + name;
        return o;
    }
    return writeBackup(conn, site, site.backupDir(), name, progress);
}

Outcome dailyBackup(db::Connection& conn, const Site& site, const QDateTime& now, const Progress& progress) {
    Outcome o;
    o.status = Outcome::Skipped;
    if (QFileInfo::exists(developerFlagFile(site.workDir))) return o;
    if (!QFileInfo::exists(site.databaseDir + QStringLiteral("/system.frm"))) return o;
    const QString name = archiveName(Road::Daily, now, site.customerId, site.variant);
    o.path = site.backupDir() + QLatin1Char('/') + name;
    // The archive itself is the record that today's backup was made. writeZip gives it this name
    // only when it is complete, so after a failed attempt the next call tries again.
    if (QFileInfo::exists(o.path)) {
        o.status = Outcome::Exists;
        return o;
    }
    return writeBackup(conn, site, site.backupDir(), name, progress);
}

// ---------------------------------------------------------------- restore

namespace {

// Opens the archive and refuses it at the first unfit entry. The names come back in the order of
// the entries, which stageRestore relies on when it opens them by index.
ZipPtr openChecked(const QString& zipPath, QStringList& names) {
    int err = 0;
    // ZIP_CHECKCONS asks libzip for additional consistency checks while opening.
    ZipPtr za(zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err));
    if (!za) throw zipFailure(err);
    const zip_int64_t n = zip_get_num_entries(za.get(), 0);
    if (n <= 0) throw BackupError(QStringLiteral("Az adatmentés nem tartalmaz adattáblát."));
    QSet<QString> seen;
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // The name is asked for as raw bytes, so libzip does not convert it, and is then decoded
        // as UTF-8.
        if (zip_stat_index(za.get(), zip_uint64_t(i), ZIP_FL_ENC_RAW, &st) != 0 ||
            !(st.valid & ZIP_STAT_NAME))
            throw BackupError(QStringLiteral("Az adatmentés sérült."));
        const QString name = QString::fromUtf8(st.name);
        // Names become paths in the database directory: only bare table files.
        if (!backuppending::isTableFileName(name))
            throw BackupError(QStringLiteral("Nem adattábla az adatmentésben: %1").arg(name));
        // A second entry of the same name would overwrite the first one in the staging directory.
        if (seen.contains(name)) throw BackupError(QStringLiteral("Kétszer szereplő adatfile: %1").arg(name));
        seen.insert(name);
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            throw BackupError(QStringLiteral("Titkosított adatfile: %1").arg(name));
        if ((st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method != ZIP_CM_STORE &&
            st.comp_method != ZIP_CM_DEFLATE)
            throw BackupError(QStringLiteral("Ismeretlen tömörítés: %1").arg(name));
        names << name;
    }
    // Needs the complete list, since a table's files may come in any order.
    if (const QString orphan = backuppending::fileWithoutDefinition(names); !orphan.isEmpty())
        throw BackupError(QStringLiteral("Hiányos adattábla az adatmentésben: %1").arg(orphan));
    return za;
}

} // namespace

QStringList checkArchive(const QString& zipPath) {
    QStringList names;
    // Called for its checks alone: the returned archive is discarded at once, and an unfit one
    // leaves as a BackupError.
    openChecked(zipPath, names);
    return names;
}

int stageRestore(const QString& zipPath, const QString& workDir, const QString& database,
                 const Progress& progress) {
    QStringList names;
    ZipPtr za = openChecked(zipPath, names);
    QString dir;
    try {
        // Outside the block below, so a failure to prepare the directory does not lead to
        // discardStaging.
        dir = backuppending::beginStaging(workDir);
    } catch (const std::exception&) {
        throw BackupError(QStringLiteral("A betöltés munkakönyvtára nem üríthető."));
    }
    try {
        // Entries pass through this 256 KiB buffer piece by piece, so a large table is not held
        // whole in memory.
        QByteArray buf(256 * 1024, Qt::Uninitialized);
        for (int i = 0; i < names.size(); ++i) {
            zip_stat_t st;
            zip_stat_init(&st);
            zip_stat_index(za.get(), zip_uint64_t(i), 0, &st);
            zip_file_t* zf = zip_fopen_index(za.get(), zip_uint64_t(i), 0);
            if (!zf) throw BackupError(QStringLiteral("Sérült adatfile: %1").arg(names[i]));
            QFile out(dir + QLatin1Char('/') + names[i]);
            qint64 total = 0;
            bool ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate);
            while (ok) {
                const zip_int64_t n = zip_fread(zf, buf.data(), zip_uint64_t(buf.size()));
                if (n < 0) ok = false; // also a checksum that does not match
                if (n <= 0) break;
                ok = out.write(buf.constData(), n) == n;
                total += n;
            }
            if (zip_fclose(zf) != 0) ok = false;
            out.close();
            // Asked after closing, because buffered data may fail to reach the disk only then. The
            // byte count is compared with the size the archive states, so a short entry is refused
            // too.
            if (!ok || out.error() != QFileDevice::NoError ||
                ((st.valid & ZIP_STAT_SIZE) && zip_uint64_t(total) != st.size))
                throw BackupError(QStringLiteral("Sérült adatfile: %1").arg(names[i]));
            if (progress) progress(i + 1, int(names.size()));
        }
        // Reached only when each entry has been unpacked and passed its checks; a failure on the
        // way goes to the handlers below, which discard the staging.
        backuppending::commitStaging(workDir, database, names, QFileInfo(zipPath).absoluteFilePath());
    } catch (const BackupError&) {
        backuppending::discardStaging(workDir);
        // A BackupError already carries its reason and goes on unchanged; other exceptions are
        // replaced by a general one below.
        throw;
    } catch (const std::exception&) {
        backuppending::discardStaging(workDir);
        throw BackupError(QStringLiteral("A betöltés előkészítése nem sikerült."));
    }
    return int(names.size());
}

} // namespace zipbackup
