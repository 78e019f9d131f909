/*
 * Turns the bytes of an enhanced metafile into a picture that can be drawn at any size. Reading
 * asks a shared cache first, then walks the records, has the checked part converted to SVG by a
 * forked child that answers through a pipe, and draws the result once at its own size. A failure
 * after the header test is cached as null, so damaged bytes are not converted again while their
 * entry lasts. Later drawings reuse the one SVG renderer, a lock keeping them apart.
 */
#include "components/pictures/metafile.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

#include <emf2svg.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PELVAR_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define PELVAR_SANITIZED 1
#endif
#endif

namespace rlib {

namespace {

constexpr quint32 kHeaderRecord = 1;
constexpr quint32 kEofRecord = 14;
constexpr quint32 kLastRecordType = 122; // EMR_COLORMATCHTOTARGETW
// The last header field read here is the four bytes at offset 84, so 88 bytes cover all the fixed
// offsets.
constexpr qsizetype kHeaderSize = 88;
constexpr quint32 kMaxRecords = 4 * 1024 * 1024;
// Metafiles kept converted, and the most bytes they may hold together.
constexpr int kCacheEntries = 16;
constexpr qsizetype kCacheBytes = 64 * 1024 * 1024;

// The caller makes sure that four bytes exist at the offset; nothing is checked here.
quint32 u32(const QByteArray& b, qsizetype offset) {
    return qFromLittleEndian<quint32>(b.constData() + offset);
}

// Widened to 64 bits so that sums such as br - bl + 1 cannot overflow with extreme coordinates.
qint64 i32(const QByteArray& b, qsizetype offset) {
    return qFromLittleEndian<qint32>(b.constData() + offset);
}

#ifndef PELVAR_SANITIZED
// What the converter may allocate above what the child inherits.
constexpr qint64 kChildMemory = 1024LL * 1024 * 1024;

// The size of the program's address space, from which the child's limit is set.
qint64 addressSpace() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return -1;
    bool ok = false;
    // The first field of statm is the total size in pages: 50000 pages of 4096 bytes give
    // 204800000. A failure gives -1, which the caller turns into no limit.
    const qint64 pages = statm.readLine().split(' ').value(0).toLongLong(&ok);
    return ok ? pages * sysconf(_SC_PAGESIZE) : -1;
}
#endif

// A pipe may take only part of a large buffer, so the loop moves on by what was accepted and tries
// again after an interrupting signal.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

int convertWithEmf2svg(char* bytes, size_t size, char** svg, size_t* svgSize) {
    generatorOptions options{};
    char noPrefix[] = "";
    options.nameSpace = noPrefix;
    options.svgDelimiter = true;
    return emf2svg(bytes, size, svg, svgSize, &options);
}

// The child: no Qt and no locks of the parent's threads, only the converter.
[[noreturn]] void convertInChild(int out, char* data, size_t size, MetafileConverter converter, int seconds,
                                 qint64 memoryLimit) {
    // A crash ends the child quietly (the parent's handlers would report it as its own).
    for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS, SIGPIPE})
        std::signal(sig, SIG_DFL);
    // Anything the converter prints goes to /dev/null instead of the program's streams; the SVG
    // travels through out alone.
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
    }
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    // With 4 seconds the soft limit is 4, which raises SIGXCPU, and the hard limit 5, which kills.
    // It counts processor time, while the parent's deadline counts wall-clock time.
    const rlimit cpu{rlim_t(seconds), rlim_t(seconds + 1)};
    ::setrlimit(RLIMIT_CPU, &cpu);
    if (memoryLimit > 0) {
        const rlimit memory{rlim_t(memoryLimit), rlim_t(memoryLimit)};
        ::setrlimit(RLIMIT_AS, &memory);
    }
    char* svg = nullptr;
    size_t svgSize = 0;
    const int ok = converter(data, size, &svg, &svgSize);
    // Status 0 means the whole SVG was written, and the parent accepts nothing else. _exit skips
    // the exit handlers and stream buffers that the child inherited from the program.
    const bool written = ok > 0 && svg && svgSize > 0 && writeAll(out, svg, svgSize);
    ::_exit(written ? 0 : 1);
}

// Converted metafiles by their bytes; a damaged one is kept as none.
struct Cache {
    std::mutex mutex;
    std::deque<std::pair<QByteArray, std::shared_ptr<const Metafile>>> entries; // newest first

    // True with found left null means the bytes are known to be damaged. A hit moves to the front,
    // so the back of the queue is the entry unused for longest.
    bool find(const QByteArray& bytes, std::shared_ptr<const Metafile>& found) {
        std::lock_guard lock(mutex);
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if (it->first == bytes) {
                found = it->second;
                auto entry = std::move(*it);
                entries.erase(it);
                entries.push_front(std::move(entry));
                return true;
            }
        return false;
    }

    static qsizetype weight(const std::pair<QByteArray, std::shared_ptr<const Metafile>>& e) {
        return e.first.size() + (e.second ? e.second->svg().size() + e.second->image().sizeInBytes() : 0);
    }

    void store(const QByteArray& bytes, std::shared_ptr<const Metafile> metafile) {
        std::lock_guard lock(mutex);
        entries.emplace_front(bytes, std::move(metafile));
        qsizetype total = 0;
        for (const auto& e : entries)
            total += weight(e);
        // The newest entry stays even when it alone is over the byte limit.
        while (entries.size() > 1 && (int(entries.size()) > kCacheEntries || total > kCacheBytes)) {
            total -= weight(entries.back());
            entries.pop_back();
        }
    }
};

Cache& cache() {
    static Cache c;
    return c;
}

} // namespace

bool LooksLikeMetafile(const QByteArray& bytes) {
    return bytes.size() >= kHeaderSize && u32(bytes, 0) == kHeaderRecord &&
           std::memcmp(bytes.constData() + 40, " EMF", 4) == 0;
}

bool CheckMetafile(const QByteArray& bytes, MetafileLayout& layout) {
    if (bytes.size() > kMaxMetafileBytes || !LooksLikeMetafile(bytes)) return false;
    const qsizetype size = bytes.size();
    if (u32(bytes, 4) < kHeaderSize) return false;
    // Every record lies whole inside the bytes, up to the end-of-file record.
    qsizetype pos = 0;
    quint32 count = 0;
    bool eof = false;
    while (!eof && pos + 8 <= size) {
        const quint32 type = u32(bytes, pos), length = u32(bytes, pos + 4);
        // A length counts the record's own type and length fields, hence at least 8, which also
        // makes the walk advance on each turn.
        if (length < 8 || length % 4 != 0 || qsizetype(length) > size - pos) return false;
        // The comparison of the two tests demands a header record at position 0 and refuses one
        // anywhere else.
        if (type == 0 || type > kLastRecordType || (type == kHeaderRecord) != (pos == 0)) return false;
        if (++count > kMaxRecords) return false;
        pos += length;
        eof = type == kEofRecord;
    }
    if (!eof) return false;

    // The picture: the frame (0.01 mm) on the reference device, else the drawn bounds (pixels).
    const qint64 bl = i32(bytes, 8), bt = i32(bytes, 12), br = i32(bytes, 16), bb = i32(bytes, 20);
    const qint64 fl = i32(bytes, 24), ft = i32(bytes, 28), fr = i32(bytes, 32), fb = i32(bytes, 36);
    const qint64 devW = i32(bytes, 72), devH = i32(bytes, 76), mmW = i32(bytes, 80), mmH = i32(bytes, 84);
    const bool boundsValid = br >= bl && bb >= bt;
    // The bounds include their last pixel: left 0 and right 99 make a width of 100.
    const QRectF bounds(double(bl), double(bt), double(br - bl + 1), double(bb - bt + 1));
    QRectF picture;
    QSize own;
    // With 1920 device pixels on 480 mm, kx is 0.04 pixels per 0.01 mm. A frame 5000 units wide is
    // then 200 device pixels in the drawing, while its own size is 5000 * 96 / 2540, rounded to
    // 189 pixels.
    if (fr > fl && fb > ft && devW > 0 && devH > 0 && mmW > 0 && mmH > 0) {
        const double kx = double(devW) / (double(mmW) * 100), ky = double(devH) / (double(mmH) * 100);
        const QRectF frame(fl * kx, ft * ky, (fr - fl) * kx, (fb - ft) * ky);
        const double w = std::round((fr - fl) * 96 / 2540.0), h = std::round((fb - ft) * 96 / 2540.0);
        // A frame that misses most of the drawing is not the picture's.
        const QRectF common = frame & bounds;
        // Bounds of 200 by 100 need a common area of at least 10000. Inverted bounds give nothing
        // to compare with, so the frame is taken as it is.
        const bool covers =
            !boundsValid || common.width() * common.height() * 2 >= bounds.width() * bounds.height();
        if (w >= 1 && h >= 1 && w <= kMaxMetafileSide && h <= kMaxMetafileSide && covers) {
            picture = frame;
            own = QSize(int(w), int(h));
        }
    }
    if (own.isEmpty() && boundsValid && bounds.width() <= kMaxMetafileSide &&
        bounds.height() <= kMaxMetafileSide) {
        picture = bounds;
        own = QSize(int(bounds.width()), int(bounds.height()));
    }
    // The side limit alone would let 8192 by 8192 through, four times the allowed area; 4096 by
    // 4096 just passes. The layout is filled in after this test, so a refused metafile leaves it
    // untouched.
    if (own.isEmpty() || qint64(own.width()) * own.height() > kMaxMetafileArea) return false;
    layout.length = pos;
    layout.records = count;
    layout.size = own;
    // The converter draws the bounds' top-left corner at (0, 0).
    layout.viewBox = picture.translated(-double(bl), -double(bt));
    return true;
}

QByteArray ConvertMetafileToSvg(const QByteArray& bytes, const MetafileLayout& layout,
                                MetafileConverter converter, int seconds) {
    if (layout.length < kHeaderSize || layout.length > bytes.size()) return QByteArray();
    // The converter sees the checked records only, with a header that says so.
    QByteArray input = bytes.left(layout.length);
    // data() detaches the copy first, so the caller's bytes stay unpatched even when left() shared
    // them.
    qToLittleEndian<quint32>(quint32(layout.length), input.data() + 48);
    qToLittleEndian<quint32>(layout.records, input.data() + 52);
#ifdef PELVAR_SANITIZED
    const qint64 memoryLimit = 0; // a sanitizer's reserved address space leaves no room for a limit
#else
    // Measured before the fork, since it uses QFile and the child has to stay away from Qt.
    const qint64 inherited = addressSpace();
    const qint64 memoryLimit = inherited > 0 ? inherited + kChildMemory : 0;
#endif
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return QByteArray();
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return QByteArray();
    }
    if (pid == 0) {
        ::close(fds[0]);
        convertInChild(fds[1], input.data(), size_t(input.size()), converter ? converter : convertWithEmf2svg,
                       seconds, memoryLimit);
    }
    ::close(fds[1]);

    const QDeadlineTimer deadline(seconds * 1000);
    QByteArray svg;
    bool failed = false;
    char buffer[64 * 1024];
    // End of file can arrive because the parent has closed its own write end; the child's exit
    // closes the other. Time running out, a failed poll or read, or too much output sets failed
    // instead.
    for (;;) {
        const qint64 wait = deadline.remainingTime();
        pollfd p{fds[0], POLLIN, 0};
        const int ready = wait == 0 ? 0 : ::poll(&p, 1, int(wait));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            failed = true;
            break;
        }
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) failed = true;
        if (n <= 0) break;
        if (svg.size() + n > kMaxMetafileSvgBytes) {
            failed = true;
            break;
        }
        svg.append(buffer, n);
    }
    ::close(fds[0]);
    // The child ends by itself right after writing; one that does not is ended.
    int status = 0;
    pid_t done = 0;
    // The wait for the exit shares the reading's deadline. After a failure the loop is skipped and
    // done stays 0, which leads to the kill below.
    while (!failed && (done = ::waitpid(pid, &status, WNOHANG)) == 0 && !deadline.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (done != pid) {
        ::kill(pid, SIGKILL);
        // The killed child is still waited for, or it would remain as a zombie process.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return QByteArray();
    }
    // A child ended by a signal or a limit may have sent part of its SVG already, so what was read
    // counts only with a normal exit and status 0.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return QByteArray();
    return svg;
}

// Defined here because the header only declares QSvgRenderer, and destroying the unique_ptr needs
// the complete type.
Metafile::~Metafile() = default;

std::shared_ptr<const Metafile> Metafile::read(const QByteArray& bytes) {
    if (bytes.size() > kMaxMetafileBytes || !LooksLikeMetafile(bytes)) return nullptr;
    std::shared_ptr<const Metafile> found;
    if (cache().find(bytes, found)) return found;
    MetafileLayout layout;
    if (CheckMetafile(bytes, layout)) {
        const QByteArray svg = ConvertMetafileToSvg(bytes, layout);
        if (!svg.isEmpty()) {
            auto renderer = std::make_unique<QSvgRenderer>(svg);
            if (renderer->isValid()) {
                std::shared_ptr<Metafile> metafile(new Metafile);
                metafile->m_bytes = bytes;
                metafile->m_svg = svg;
                metafile->m_size = layout.size;
                metafile->m_viewBox = layout.viewBox;
                metafile->m_renderer = std::move(renderer);
                // render() works with the size, the view box and the renderer, so all three must
                // be set before this call.
                metafile->m_image = metafile->render(QRectF(QPointF(0, 0), QSizeF(layout.size)), layout.size);
                if (!metafile->m_image.isNull()) found = std::move(metafile);
            }
        }
    }
    cache().store(bytes, found);
    return found;
}

QImage Metafile::render(const QRectF& source, const QSize& target) const {
    if (target.isEmpty() || source.isEmpty() || m_size.isEmpty()) return QImage();
    QImage image(target, QImage::Format_RGB32);
    if (image.isNull()) return image;
    image.fill(Qt::white);
    // Source pixels are scaled to view box units: with a view box 200 wide and a size of 189, kx
    // is about 1.058, and a source starting at 94.5 begins 100 units into the view box.
    const double kx = m_viewBox.width() / m_size.width(), ky = m_viewBox.height() / m_size.height();
    std::lock_guard lock(m_mutex);
    m_renderer->setViewBox(QRectF(m_viewBox.x() + source.x() * kx, m_viewBox.y() + source.y() * ky,
                                  source.width() * kx, source.height() * ky));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    m_renderer->render(&painter, QRectF(QPointF(0, 0), QSizeF(target)));
    return image;
}

} // namespace rlib
