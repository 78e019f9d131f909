/*
 * Encodes and decodes the pieces an archive is made of: integers, counted texts, packed dates,
 * volume names and compressed blocks. Reader and Writer work on a device they do not own, and each
 * keeps one zlib stream that it resets between blocks, so a block can be decoded or skipped
 * without the ones before it. The first failure stays set and makes later reads or writes fail at
 * once, so a caller may run a series of them and test the state at the end.
 */
#include "app/backupformat.h"

#include <QDate>
#include <QIODevice>
#include <QTime>

#include <zlib.h>

#include <cstring>

namespace bck {

namespace {

// Written byte by byte, so the layout does not depend on the machine's byte order. The unsigned
// copy makes negative counts plain bit patterns: -16384 becomes 00 C0 FF FF.
void putLe32(char* p, qint32 v) {
    const quint32 u = quint32(v);
    p[0] = char(u & 0xff);
    p[1] = char((u >> 8) & 0xff);
    p[2] = char((u >> 16) & 0xff);
    p[3] = char((u >> 24) & 0xff);
}

qint32 getLe32(const char* p) {
    const auto b = reinterpret_cast<const uchar*>(p);
    return qint32(quint32(b[0]) | (quint32(b[1]) << 8) | (quint32(b[2]) << 16) | (quint32(b[3]) << 24));
}

} // namespace

int maxCompressedBlock() {
    return int(compressBound(kChunkSize));
}

// Years count from 1980 and seconds are halved. 2024-03-15 13:45:31 gives the date word 0x586F and
// the time word 0x6DAF, and reads back as 13:45:30.
quint32 toDosDateTime(const QDateTime& t) {
    const QDateTime local = t.toLocalTime();
    QDate d = local.date();
    QTime tm = local.time();
    // The packed form holds the years 1980 to 2107 only.
    if (!d.isValid() || d.year() < 1980) {
        d = QDate(1980, 1, 1);
        tm = QTime(0, 0);
    } else if (d.year() > 2107) {
        d = QDate(2107, 12, 31);
        tm = QTime(23, 59, 58);
    }
    const quint32 date = quint32(((d.year() - 1980) << 9) | (d.month() << 5) | d.day());
    const quint32 time = quint32((tm.hour() << 11) | (tm.minute() << 5) | (tm.second() / 2));
    return (date << 16) | time;
}

// The bit fields can hold more than a calendar or clock allows, such as month 15 or minute 63, so
// the parts are checked. A zero value has month 0 and day 0 and comes out invalid.
QDateTime fromDosDateTime(quint32 v) {
    const int date = int(v >> 16), time = int(v & 0xffff);
    const QDate d(1980 + (date >> 9), (date >> 5) & 0x0f, date & 0x1f);
    const int h = time >> 11, m = (time >> 5) & 0x3f, s = (time & 0x1f) * 2;
    if (!d.isValid() || h > 23 || m > 59 || s > 59) return QDateTime();
    return QDateTime(d, QTime(h, m, s));
}

QString nextDiskName(int volume) {
    return kNextDisk + QStringLiteral("%1").arg(volume, 3, 10, QLatin1Char('0'));
}

// A dot counts only after the last separator of either kind: a.b/save gives a.b/save.002, while
// save.bck gives save.002.
QString volumeFileName(const QString& archive, int volume) {
    const int slash = qMax(archive.lastIndexOf(QLatin1Char('/')), archive.lastIndexOf(QLatin1Char('\\')));
    const int dot = archive.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > slash ? archive.left(dot) : archive;
    return stem + QStringLiteral(".%1").arg(volume, 3, 10, QLatin1Char('0'));
}

// ---------------------------------------------------------------- Reader

struct Reader::Inflater {
    z_stream zs{};
    bool ready = false;
    ~Inflater() {
        if (ready) inflateEnd(&zs);
    }
};

Reader::Reader(QIODevice* device) : m_dev(device) {}
Reader::~Reader() = default;

bool Reader::fail(Error e) {
    if (m_error == Error::None) m_error = e;
    return false;
}

// A device may hand over less than asked, so the read goes on until len bytes are in. End of data
// and a read error both count as Truncated.
bool Reader::readExact(char* data, qint64 len) {
    if (!ok()) return false;
    if (!m_dev) return fail(Error::Truncated);
    qint64 done = 0;
    while (done < len) {
        const qint64 n = m_dev->read(data + done, len - done);
        if (n <= 0) return fail(Error::Truncated);
        done += n;
    }
    return true;
}

bool Reader::readInt(qint32& v) {
    char b[4];
    if (!readExact(b, 4)) return false;
    v = getLe32(b);
    return true;
}

bool Reader::readText(QString& text, int maxChars) {
    qint32 n = 0;
    if (!readInt(n)) return false;
    // Checked before the buffer is sized, so a damaged count cannot ask for a huge allocation.
    if (n < 0 || n > maxChars) return fail(Error::Invalid);
    QByteArray raw(qsizetype(n) * 2, Qt::Uninitialized);
    if (!readExact(raw.data(), raw.size())) return false;
    text.resize(n);
    for (int i = 0; i < n; ++i)
        text[i] = QChar(ushort(uchar(raw[2 * i]) | (uchar(raw[2 * i + 1]) << 8)));
    return true;
}

bool Reader::readSignature() {
    char b[4];
    if (!readExact(b, 4)) return false;
    if (std::memcmp(b, kSignature.constData(), 4) != 0) return fail(Error::Invalid);
    return true;
}

// The sign of the count tells how the chunk is kept: 5000 means 5000 packed bytes, -16384 means
// 16384 raw ones, and 0 ends the entry.
Reader::Block Reader::readBlock(QByteArray* out) {
    qint32 n = 0;
    if (!readInt(n)) return Block::Failed;
    if (n == 0) return Block::End;
    // Counts come from the file: a raw chunk is at most one chunk, a packed
    // one at most zlib's bound for it; anything else is damage, not a size.
    if (n < -kChunkSize || n > maxCompressedBlock()) {
        fail(Error::Invalid);
        return Block::Failed;
    }
    const qint64 len = n < 0 ? -qint64(n) : n;
    if (!out) {
        // Pass over; a sequential device has to be read through.
        if (!m_dev->isSequential() && m_dev->pos() + len <= m_dev->size()) {
            if (!m_dev->seek(m_dev->pos() + len)) {
                fail(Error::Truncated);
                return Block::Failed;
            }
            return Block::Data;
        }
        // Also reached when the block would run past the end of the device; the read then reports
        // Truncated.
        m_buf.resize(len);
        return readExact(m_buf.data(), len) ? Block::Data : Block::Failed;
    }
    if (n < 0) {
        out->resize(len);
        return readExact(out->data(), len) ? Block::Data : Block::Failed;
    }
    m_buf.resize(len);
    if (!readExact(m_buf.data(), len)) return Block::Failed;
    if (!m_inflater) m_inflater = std::make_unique<Inflater>();
    z_stream& zs = m_inflater->zs;
    if (!m_inflater->ready) {
        if (inflateInit(&zs) != Z_OK) {
            fail(Error::Inflate);
            return Block::Failed;
        }
        m_inflater->ready = true;
    } else if (inflateReset(&zs) != Z_OK) {
        fail(Error::Inflate);
        return Block::Failed;
    }
    // One chunk is the most a stream may give. A longer one, or one cut short, does not reach
    // Z_STREAM_END below and is refused.
    out->resize(kChunkSize);
    zs.next_in = reinterpret_cast<Bytef*>(m_buf.data());
    zs.avail_in = uInt(len);
    zs.next_out = reinterpret_cast<Bytef*>(out->data());
    zs.avail_out = uInt(kChunkSize);
    if (inflate(&zs, Z_FINISH) != Z_STREAM_END) {
        fail(Error::Inflate);
        return Block::Failed;
    }
    out->resize(qsizetype(zs.total_out));
    return Block::Data;
}

// ---------------------------------------------------------------- Writer

struct Writer::Deflater {
    z_stream zs{};
    int level = 0;
    bool ready = false;
    ~Deflater() {
        if (ready) deflateEnd(&zs);
    }
};

Writer::Writer(QIODevice* device) : m_dev(device) {}
Writer::~Writer() = default;

void Writer::setLevel(int level) {
    m_level = level;
    // zlib takes the level at initialisation, so an open stream of another level is closed here
    // and writeChunk opens a new one.
    if (m_deflater && m_deflater->ready && m_deflater->level != level) {
        deflateEnd(&m_deflater->zs);
        m_deflater->ready = false;
    }
}

bool Writer::put(const char* data, qint64 len) {
    if (m_failed) return false;
    if (!m_dev || m_dev->write(data, len) != len) m_failed = true;
    return !m_failed;
}

bool Writer::writeInt(qint32 v) {
    char b[4];
    putLe32(b, v);
    return put(b, 4);
}

bool Writer::writeText(const QString& text) {
    QByteArray raw(text.size() * 2 + 4, Qt::Uninitialized);
    putLe32(raw.data(), qint32(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const ushort c = text[i].unicode();
        raw[4 + 2 * i] = char(c & 0xff);
        raw[4 + 2 * i + 1] = char(c >> 8);
    }
    return put(raw.constData(), raw.size());
}

bool Writer::writeSignature() {
    return put(kSignature.constData(), 4);
}

// Four bytes are left free before the output so that count and stream go out in one write. A chunk
// packed to 5000 bytes returns 5004; a full one that does not fit returns 16388.
qint64 Writer::writeChunk(const char* data, int len) {
    if (m_failed) return -1;
    if (!m_deflater) m_deflater = std::make_unique<Deflater>();
    z_stream& zs = m_deflater->zs;
    // A reset stream is as independent as a fresh one and saves the allocation.
    int rc = Z_OK;
    if (!m_deflater->ready) {
        rc = deflateInit(&zs, m_level);
        m_deflater->ready = rc == Z_OK;
        m_deflater->level = m_level;
    } else {
        rc = deflateReset(&zs);
    }
    if (rc != Z_OK) {
        m_zlibFailed = m_failed = true;
        return -1;
    }
    m_out.resize(kChunkSize + 4);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    zs.avail_in = uInt(len);
    zs.next_out = reinterpret_cast<Bytef*>(m_out.data() + 4);
    // The limit is a whole chunk, not len: a short last chunk may grow a little and still be kept
    // packed.
    zs.avail_out = uInt(kChunkSize);
    rc = deflate(&zs, Z_FINISH);
    if (rc == Z_STREAM_END) {
        const qint32 n = qint32(zs.total_out);
        putLe32(m_out.data(), n);
        return put(m_out.constData(), 4 + n) ? 4 + n : -1;
    }
    if (rc == Z_OK || rc == Z_BUF_ERROR) { // does not fit: store the chunk as it is
        // The unfinished stream is simply abandoned; deflateReset clears it before the next chunk.
        if (!writeInt(-len) || !put(data, len)) return -1;
        return 4 + qint64(len);
    }
    m_zlibFailed = m_failed = true;
    return -1;
}

} // namespace bck
