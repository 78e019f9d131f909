#pragma once
// The library's compression routines: one zlib stream (RFC 1950, default
// level, no header or length of our own), as the compressed property file and
// the stored image lists hold it.
#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <optional>

namespace rlib {

// Compresses the source from its position to its end; returns the
// destination's size afterwards.
qint64 ZCompressStream(QIODevice& source, QIODevice& destination);
// Inflates one zlib stream in 64 KiB pieces; throws ELibError when the stream
// is damaged or incomplete. Returns the destination's size.
qint64 ZDecompressStream(QIODevice& source, QIODevice& destination);

QByteArray zcompressBytes(const QByteArray& data);
// nullopt when the bytes are no complete zlib stream.
std::optional<QByteArray> zdecompressBytes(const QByteArray& data);

// The text's bytes (the ANSI page, or UTF-8 with a BOM when a character does
// not fit it) compressed into result, and into the file when a name is given
// (written atomically). Throws ELibError when the file cannot be written.
void ZCompressText(const QString& text, const QString& fileName, QByteArray& result);
// From the file when a name is given, else from the compressed bytes. Throws
// ELibError when the file cannot be read or the stream is damaged.
void ZDecompressText(const QByteArray& compressed, const QString& fileName, QString& result);

// Bytes of a text in the property file's encoding rule, and back (a leading
// UTF-8 BOM selects UTF-8, else the ANSI page).
QByteArray textToFileBytes(const QString& text);
QString fileBytesToText(const QByteArray& bytes);

} // namespace rlib
