#pragma once
// The ".bck" archive layout: 32-bit little-endian integers, UTF-16LE texts
// after a character count, MS-DOS packed file dates, and per file a signature
// followed by blocks, each an independent zlib stream of one 16 KB chunk (or
// the chunk stored raw when it does not shrink). Old archives must stay
// readable, so every byte here is fixed.
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>

class QIODevice;

namespace bck {

inline constexpr int kChunkSize = 16384;
// A volume is closed once its size reaches MaxSize minus one chunk and headroom.
inline constexpr int kVolumeReserve = kChunkSize + 100;
// Longest name or title accepted from an archive (characters).
inline constexpr int kMaxTextChars = 32 * 1024;
// Largest identity list accepted from an archive.
inline constexpr qint64 kMaxFileListBytes = 64 * 1024 * 1024;

inline const QString kNextDisk = QStringLiteral("NEXT:DISK");
inline const QString kFileList = QStringLiteral("FILE:LIST");
inline const QByteArray kSignature = QByteArrayLiteral("E\0C\0");

// Largest positive block count a sound archive can hold (zlib's bound for one chunk).
int maxCompressedBlock();

// MS-DOS packed date-time (date in the high word), local time, 2-second steps.
quint32 toDosDateTime(const QDateTime& t);
QDateTime fromDosDateTime(quint32 v); // invalid for an impossible value

// "NEXT:DISK" + three digits.
QString nextDiskName(int volume);
// Volume k >= 2 of an archive: its extension replaced by "." + k as three digits.
QString volumeFileName(const QString& archive, int volume);

// Reads the archive's primitives. Every failure is sticky: the first one is
// kept and later calls return false.
class Reader {
  public:
    enum class Error { None, Truncated, Invalid, Inflate };
    enum class Block { Data, End, Failed };

    explicit Reader(QIODevice* device = nullptr);
    ~Reader();
    void setDevice(QIODevice* device) { m_dev = device; }

    bool readInt(qint32& v);
    // A character count and the UTF-16LE text; counts outside 0..maxChars are invalid.
    bool readText(QString& text, int maxChars = kMaxTextChars);
    bool readSignature();
    // Next block of the current entry. With out, the chunk is decoded into it
    // (replacing its content); without, its bytes are passed over.
    Block readBlock(QByteArray* out);

    Error error() const { return m_error; }
    bool ok() const { return m_error == Error::None; }

  private:
    bool fail(Error e);
    bool readExact(char* data, qint64 len);
    QIODevice* m_dev = nullptr;
    Error m_error = Error::None;
    QByteArray m_buf;
    struct Inflater;
    std::unique_ptr<Inflater> m_inflater;
};

// Writes the primitives; a failed write is sticky.
class Writer {
  public:
    explicit Writer(QIODevice* device = nullptr);
    ~Writer();
    void setDevice(QIODevice* device) { m_dev = device; }
    // zlib level: 1, 0, -1 (zlib default) or 9.
    void setLevel(int level);

    bool writeInt(qint32 v);
    bool writeText(const QString& text);
    bool writeSignature();
    // One block of at most kChunkSize bytes: deflated when the stream fits
    // into one chunk, otherwise stored raw under a negative count. Returns the
    // bytes written (count included), or -1 (see failedInCompression()).
    qint64 writeChunk(const char* data, int len);

    bool ok() const { return !m_failed; }
    bool failedInCompression() const { return m_zlibFailed; }

  private:
    bool put(const char* data, qint64 len);
    QIODevice* m_dev = nullptr;
    bool m_failed = false;
    bool m_zlibFailed = false;
    int m_level = -1;
    QByteArray m_out;
    struct Deflater;
    std::unique_ptr<Deflater> m_deflater;
};

} // namespace bck
