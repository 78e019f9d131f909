/*
 * Packs bytes and texts into single zlib streams and unpacks them again. zcompressBytes and
 * zdecompressBytes do the work on whole buffers in memory. The device routines wrap them, and the
 * text routines add the choice of encoding and an optional file. Damaged input comes back from the
 * inner decoder as nullopt, which the callers here turn into ELibError before they write or assign
 * any output.
 */
#include "components/propsave/zcompress.h"

#include "components/liberror.h"
#include "components/propsave/ansicodec.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <zlib.h>

namespace rlib {

namespace {
constexpr int kPiece = 65536;
const QByteArray kUtf8Bom("\xEF\xBB\xBF", 3);
} // namespace

QByteArray zcompressBytes(const QByteArray& data) {
    // compressBound gives the worst-case length, so the buffer cannot be too small. compress2
    // takes size as the capacity and overwrites it with the real length, to which the buffer is
    // then cut.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    const int rc = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                             reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()),
                             Z_DEFAULT_COMPRESSION);
    if (rc != Z_OK) throw ELibError(QStringLiteral("zlib compression failed"));
    out.resize(qsizetype(size));
    return out;
}

// The unpacked length is not known beforehand, so the output grows piece by piece until zlib
// reports the stream's end. Empty input never reaches that end and gives nullopt.
std::optional<QByteArray> zdecompressBytes(const QByteArray& data) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return std::nullopt;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    zs.avail_in = uInt(data.size());
    QByteArray out;
    QByteArray piece(kPiece, Qt::Uninitialized);
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(piece.data());
        zs.avail_out = kPiece;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.append(piece.constData(), kPiece - qsizetype(zs.avail_out));
        // No progress with input left over means the stream is cut short.
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
            // Room left in the piece shows that inflate has no output waiting. A full piece gets
            // another round even when the input is used up.
            rc = Z_BUF_ERROR;
            break;
        }
    }
    // Failures inside the loop break out instead of returning, so zlib's state is released on each
    // path.
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) return std::nullopt;
    return out;
}

qint64 ZCompressStream(QIODevice& source, QIODevice& destination) {
    destination.write(zcompressBytes(source.readAll()));
    return destination.size();
}

qint64 ZDecompressStream(QIODevice& source, QIODevice& destination) {
    const auto data = zdecompressBytes(source.readAll());
    if (!data) throw ELibError(QStringLiteral("Invalid compressed data"));
    // The last piece may be shorter: 150000 bytes go out as 65536, 65536 and 18928.
    for (qsizetype pos = 0; pos < data->size(); pos += kPiece)
        destination.write(data->mid(pos, kPiece));
    return destination.size();
}

QByteArray textToFileBytes(const QString& text) {
    if (fitsAnsi(text)) return toAnsi(text);
    return kUtf8Bom + text.toUtf8();
}

QString fileBytesToText(const QByteArray& bytes) {
    if (bytes.startsWith(kUtf8Bom)) return QString::fromUtf8(bytes.mid(kUtf8Bom.size()));
    return fromAnsi(bytes);
}

void ZCompressText(const QString& text, const QString& fileName, QByteArray& result) {
    // The result is set before the file is touched, so it holds the compressed bytes even when
    // saving throws.
    result = zcompressBytes(textToFileBytes(text));
    if (fileName.isEmpty()) return;
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QSaveFile file(fileName);
    // The checks run in this order, and only commit replaces the target. After an earlier failure
    // the existing file stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(result) != result.size() || !file.commit())
        throw ELibError(QString::fromUtf8("Hiba a fájl mentésekor \"%1\".").arg(fileName));
}

void ZDecompressText(const QByteArray& compressed, const QString& fileName, QString& result) {
    QByteArray bytes = compressed;
    if (!fileName.isEmpty()) {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            throw ELibError(QString::fromUtf8("Nem lehet megnyitni a fájlt \"%1\".").arg(fileName));
        bytes = file.readAll();
    }
    const auto data = zdecompressBytes(bytes);
    if (!data) throw ELibError(QString::fromUtf8("Nem lehet megnyitni a fájlt \"%1\".").arg(fileName));
    result = fileBytesToText(*data);
}

} // namespace rlib
