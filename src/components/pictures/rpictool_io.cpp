// Pictures in blob fields, streams and files, and the picture file dialogs.
#include "components/liberror.h"
#include "components/pictures/metafile.h"
#include "components/pictures/rpictool.h"
#include "components/rdlg.h"
#include "platform/ui/modal.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

namespace rlib {

namespace {

// Kept as raw UTF-8 bytes, so it must go through QString::fromUtf8 before it is shown, or the
// accented letter is lost.
const char* kBadKind = "Rossz képformátum.";

// The metafile of the bytes put into the picture; false when it is not a readable one.
bool decodeMetafile(const QByteArray& bytes, TPicture& picture) {
    // The bytes are read into a separate picture first, so a failed read leaves the caller's
    // picture as it was. DecodePicture relies on this when it returns gtError.
    TPicture decoded;
    decoded.assignMetafile(Metafile::read(bytes));
    if (!decoded.isMetafile()) return false;
    picture = decoded;
    return true;
}

// A decoder that stops early (a cut-off JPEG) fills the rest with grey and
// reports success; such data is refused by its missing end marker.
bool looksComplete(const QByteArray& b, const char* format) {
    // The marker may stand anywhere in the data, so bytes that follow the end of the image do not
    // cause a refusal.
    if (qstrcmp(format, "JPEG") == 0) return b.contains(QByteArrayLiteral("\xFF\xD9"));
    if (qstrcmp(format, "PNG") == 0) return b.contains(QByteArrayLiteral("IEND"));
    return true;
}

// Decodes with the one named format. The format name must be in upper case, because looksComplete
// compares it exactly. The result goes through a local image, so out changes only on success and
// DecodePicture can pass the same image to one decoder after another.
bool decodeAs(const QByteArray& bytes, const char* format, QImage& out) {
    if (!looksComplete(bytes, format)) return false;
    QBuffer buffer;
    // The data is set before opening, as QBuffer does not accept new data while it is open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    QImage img;
    if (!reader.read(&img) || img.isNull()) return false;
    out = img;
    return true;
}

// Maps the reader's format name to a kind. A format without a kind of its own, such as "gif",
// counts as gtBMP, because only the decoded pixels are kept.
TrGraphicType graphicOfFormat(const QByteArray& format) {
    const QByteArray f = format.toLower();
    if (f == "jpeg" || f == "jpg") return TrGraphicType::gtJPG;
    if (f == "png") return TrGraphicType::gtPNG;
    return TrGraphicType::gtBMP;
}

// Encodes into memory and throws ELibError when the writer fails. SavePictureToField and
// SavePictureToStream catch that and turn it into a message and a failure result.
QByteArray encodeImage(const QImage& image, const char* format, int quality) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // A quality outside 1..100 leaves the writer's own default in force, and formats other than
    // JPEG ignore the argument.
    if (quality > 0 && quality <= 100 && qstrcmp(format, "JPEG") == 0) writer.setQuality(quality);
    QImage img = image;
    // JPEG and BMP carry no alpha: the picture is flattened onto white.
    if (qstrcmp(format, "PNG") != 0 && img.hasAlphaChannel()) {
        QImage flat(img.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter p(&flat);
        p.drawImage(0, 0, img);
        // Painting ends before the image is shared with img, so no painter is active on it when it
        // is written.
        p.end();
        img = flat;
    }
    if (!writer.write(img))
        throw ELibError(QString::fromUtf8("A kép nem kódolható (%1): %2")
                            .arg(QString::fromLatin1(format), writer.errorString()));
    return out;
}

void setLastFileName(const QString& name) {
    // Stored as an absolute path, so the name still points to the same file after the working
    // directory changes.
    GlobalCfg().rDBToolCfg.rpictool_LastFileName = QFileInfo(name).absoluteFilePath();
}

} // namespace

// The picture is assigned only when a decoder succeeds; with gtNone or gtError it keeps its
// earlier content, so a caller that reuses a picture must look at the result.
TrGraphicType DecodePicture(const QByteArray& bytes, TPicture& picture) {
    if (bytes.isEmpty()) return TrGraphicType::gtNone;
    QImage img;
    const std::pair<const char*, TrGraphicType> decoders[] = {
        {"BMP", TrGraphicType::gtBMP}, {"JPEG", TrGraphicType::gtJPG}, {"PNG", TrGraphicType::gtPNG}};
    for (const auto& [format, kind] : decoders)
        if (decodeAs(bytes, format, img)) {
            picture.assign(img, kind);
            return kind;
        }
    if (decodeMetafile(bytes, picture)) return TrGraphicType::gtEMF;
    return TrGraphicType::gtError;
}

TrGraphicType LoadPictureFromField(const db::Field& field, TPicture& picture) {
    if (!field.isValid() || field.isNull()) return TrGraphicType::gtNone;
    const QVariant v = field.value();
    // Content held as text is turned back into bytes one character to one byte, which works for
    // characters up to U+00FF.
    return DecodePicture(v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toLatin1(),
                         picture);
}

TrGraphicType LoadBitmapFromField(const db::Field& field, QImage& bitmap) {
    // Cleared first, so a null field or undecodable data leaves an empty bitmap and not the
    // previous record's image.
    bitmap = QImage();
    TPicture work;
    const TrGraphicType kind = LoadPictureFromField(field, work);
    if (GraphicTypeValid(kind)) bitmap = PictureToBitmap(work);
    return kind;
}

// Settles the kind in steps whose order matters, then encodes. For a JPEG picture asked for as
// gtOther, a stream or file gets gtJPG from the picture's own graphic, while a field gets gtBMP. A
// gtNone request clears a field but means BMP elsewhere.
QByteArray EncodePicture(const TPicture& picture, TrGraphicType kind, int quality, bool forField,
                         TrGraphicType* written) {
    using G = TrGraphicType;
    if (kind == G::gtError) throw ELibError(QString::fromUtf8(kBadKind));
    if (kind == G::gtNone && !forField) kind = G::gtBMP;
    // An empty picture is left out because its graphic is gtNone, which SavePictureToFile would
    // take for a failed save.
    if ((kind == G::gtEMF || kind == G::gtOther) && !forField && !picture.isEmpty()) {
        // The picture's own graphic in its own format.
        kind = picture.graphic();
    }
    // A metafile asked for as one keeps its own bytes; any other picture is stored as a bitmap.
    if (kind == G::gtEMF && picture.isMetafile()) {
        if (written) *written = kind;
        return picture.metafile()->bytes();
    }
    // Reached by a bitmap asked for as gtEMF, and by a field request for gtOther, even when the
    // picture is a metafile.
    if (kind == G::gtEMF || kind == G::gtOther) kind = G::gtBMP;
    // Set before the empty check, so an empty picture asked for as gtJPG reports gtJPG together
    // with no bytes.
    if (written) *written = kind;
    if (kind == G::gtNone || picture.isEmpty()) return QByteArray();
    switch (kind) {
    case G::gtJPG:
        return encodeImage(picture.image(), "JPEG", quality);
    case G::gtPNG:
        return encodeImage(picture.image(), "PNG", 0);
    default:
        return encodeImage(PictureToBitmap(picture), "BMP", 0);
    }
}

bool SavePictureToField(const db::Field& field, const TPicture& picture, TrGraphicType kind, int quality,
                        const std::function<bool(const QVariant&)>& write) {
    try {
        const QByteArray bytes = EncodePicture(picture, kind, quality, true);
        // No bytes become a null value, so the field is cleared and does not hold an empty blob.
        const QVariant value = bytes.isEmpty() ? QVariant() : QVariant(bytes);
        // The callback's answer is passed on unchanged; a false from it brings up no message here,
        // only an exception does.
        if (write) return write(value);
        field.setValue(value);
        return true;
    } catch (const std::exception& e) {
        ShowErrorDescription(QString(), e, false);
        return false;
    }
}

// Returns the kind really written, which can differ from the one asked for: gtNone is written as
// gtBMP. A gtNone result therefore means failure, and the user has already seen the message.
TrGraphicType SavePictureToStream(const TPicture& picture, QIODevice& stream, TrGraphicType kind,
                                  int quality) {
    try {
        TrGraphicType written = kind;
        const QByteArray bytes = EncodePicture(picture, kind, quality, false, &written);
        // A short write counts as failure too, not only the -1 of a device error.
        if (!bytes.isEmpty() && stream.write(bytes) != bytes.size())
            throw ELibError(QString::fromUtf8("A kép nem írható ki: %1").arg(stream.errorString()));
        return written;
    } catch (const std::exception& e) {
        ShowErrorDescription(QString(), e, false);
        return TrGraphicType::gtNone;
    }
}

TrGraphicType SavePictureToFile(const TPicture& picture, const QString& fileName, TrGraphicType kind) {
    // The picture is encoded first and the file replaced only when it was
    // written whole: a failed save keeps the old file.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const TrGraphicType written = SavePictureToStream(picture, buffer, kind, 100);
    if (written == TrGraphicType::gtNone) return written;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        ShowErrorDescription(
            QString(),
            QString::fromUtf8("A fájl nem hozható létre: %1\n%2").arg(fileName, file.errorString()), false);
        return TrGraphicType::gtNone;
    }
    setLastFileName(fileName);
    // The commit, which puts the new file in place of the old one, runs only after the full length
    // was accepted.
    if (file.write(buffer.data()) != buffer.data().size() || !file.commit()) {
        ShowErrorDescription(
            QString(), QString::fromUtf8("A kép nem menthető: %1\n%2").arg(fileName, file.errorString()),
            false);
        file.cancelWriting();
        return TrGraphicType::gtNone;
    }
    return written;
}

// Chooses the decoder by extension, and only an unknown extension leads to looking at the content.
// The picture changes only on success. The result is the kind of the extension, so a PNG named
// "a.dat" returns gtOther while the picture is assigned as gtPNG.
TrGraphicType LoadPictureFromFile(TPicture& picture, const QString& fileName, bool showErrors) {
    // A missing file gives gtError without a message, even when showErrors is set.
    if (!QFileInfo::exists(fileName)) return TrGraphicType::gtError;
    const TrGraphicType kind = GraphicTypeFromFileName(fileName);
    QString error;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QString::fromUtf8("A fájl nem nyitható meg: %1\n%2").arg(fileName, file.errorString());
    } else if (kind == TrGraphicType::gtEMF && file.size() > kMaxMetafileBytes) {
        // The size is checked before readAll, so an oversized metafile is never loaded into
        // memory.
        error = QString::fromUtf8("A metafájl túl nagy (legfeljebb %1 MB lehet): %2")
                    .arg(kMaxMetafileBytes / (1024 * 1024))
                    .arg(fileName);
    } else {
        const QByteArray bytes = file.readAll();
        QImage img;
        const char* format = kind == TrGraphicType::gtBMP   ? "BMP"
                             : kind == TrGraphicType::gtJPG ? "JPEG"
                             : kind == TrGraphicType::gtPNG ? "PNG"
                                                            : nullptr;
        // A null format means gtEMF or gtOther, which the branches below handle.
        if (format) {
            if (decodeAs(bytes, format, img)) {
                picture.assign(img, kind);
                setLastFileName(fileName);
                return kind;
            }
            error = QString::fromUtf8("A kép nem olvasható (sérült vagy nem %1 formátumú): %2")
                        .arg(GraphicTypeName(kind), fileName);
        } else if (kind == TrGraphicType::gtEMF || LooksLikeMetafile(bytes)) {
            if (decodeMetafile(bytes, picture)) {
                setLastFileName(fileName);
                return kind;
            }
            error =
                QString::fromUtf8("A kép nem olvasható (sérült vagy nem EMF formátumú): %1").arg(fileName);
        } else {
            QBuffer buffer;
            buffer.setData(bytes);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer);
            const QByteArray detected = reader.format();
            // The name is put in upper case to match looksComplete; in lower case the end marker
            // test would be skipped. The test comes before the read, so cut-off data is not
            // decoded.
            if (!detected.isEmpty() && looksComplete(bytes, detected.toUpper().constData()) &&
                reader.read(&img) && !img.isNull()) {
                picture.assign(img, graphicOfFormat(detected));
                setLastFileName(fileName);
                return kind;
            }
            error = QString::fromUtf8("Ismeretlen vagy sérült képformátum: %1").arg(fileName);
        }
    }
    if (showErrors) ShowErrorDescription(QString(), error, false);
    return TrGraphicType::gtError;
}

// Labels and patterns alternate, and QtFileFilter takes them in pairs, so a label must not contain
// "|". ExecuteSavePictureDialog depends on the order BMP, JPEG, PNG.
QString PictureFileFilter(bool allFormatsFirst) {
    QStringList parts;
    if (allFormatsFirst)
        parts << QString::fromUtf8(
            "Graphikus formátumok (*.bmp;*.jpg;*.jpeg;*.png)|*.bmp;*.jpg;*.jpeg;*.png");
    parts << QString::fromUtf8("Képfájl (*.bmp)|*.bmp")
          << QString::fromUtf8("Jpeg fájl (*.jpg;*.jpeg)|*.jpg;*.jpeg")
          << QString::fromUtf8("PNG fájl (*.png)|*.png");
    return parts.join(u'|');
}

QString QtFileFilter(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList out;
    // Steps through whole pairs; a last label without a pattern is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString label = parts[i];
        const QString patterns = QString(parts[i + 1]).replace(u';', u' ');
        // Cuts the pattern list at the end of the label, since it is added again in Qt's form:
        // "Jpeg fájl (*.jpg;*.jpeg)" becomes "Jpeg fájl (*.jpg *.jpeg)". Searching from the end
        // keeps earlier brackets in the label.
        const int open = label.lastIndexOf(u'(');
        if (open >= 0) label = label.left(open).trimmed();
        out << QStringLiteral("%1 (%2)").arg(label, patterns);
    }
    return out.join(QStringLiteral(";;"));
}

QString GraphicTypeExt(TrGraphicType kind) {
    switch (kind) {
    case TrGraphicType::gtBMP:
        return QStringLiteral(".bmp");
    case TrGraphicType::gtJPG:
        return QStringLiteral(".jpg");
    case TrGraphicType::gtPNG:
        return QStringLiteral(".png");
    case TrGraphicType::gtEMF:
        return QStringLiteral(".emf");
    default:
        return QString();
    }
}

// Only the part after the last dot counts, in any case, so "a.b.JPG" is gtJPG. When saving,
// gtOther makes EncodePicture use the picture's own kind.
TrGraphicType GraphicTypeFromFileName(const QString& fileName) {
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == u"bmp") return TrGraphicType::gtBMP;
    if (ext == u"jpg" || ext == u"jpeg") return TrGraphicType::gtJPG;
    if (ext == u"png") return TrGraphicType::gtPNG;
    if (ext == u"emf") return TrGraphicType::gtEMF;
    return TrGraphicType::gtOther;
}

namespace {

// "kep" with gtPNG becomes "kep.png", while "kep.txt" stays as it is. Kinds without an extension
// add nothing.
QString withDefaultExt(const QString& name, TrGraphicType kind) {
    return QFileInfo(name).suffix().isEmpty() ? name + GraphicTypeExt(kind) : name;
}

} // namespace

// A cancelled dialog gives gtNone and a failed load gtError, so the caller can tell them apart.
TrGraphicType ExecuteOpenPictureDialog(TPicture& picture, const QString& initialDir,
                                       TrGraphicType defaultKind) {
    const QString name = ui::chooseOpenFile(QString::fromUtf8("Kép betöltése"), initialDir,
                                            QtFileFilter(PictureFileFilter(true)));
    if (name.isEmpty()) return TrGraphicType::gtNone;
    return LoadPictureFromFile(picture, withDefaultExt(name, defaultKind), true);
}

TrGraphicType ExecuteSavePictureDialog(const TPicture& picture, const QString& initialDir,
                                       TrGraphicType defaultKind) {
    const QString filter = QtFileFilter(PictureFileFilter(false));
    const QStringList entries = filter.split(QStringLiteral(";;"));
    // gtBMP is 2 in the enumeration, so gtBMP, gtJPG and gtPNG give 0, 1 and 2. gtEMF gives 3 and
    // gtNone -2; both lie outside the three entries and fall back to the BMP filter.
    const int index = int(defaultKind) - 2; // BMP, JPEG, PNG
    QString selected = entries.value(index >= 0 && index < entries.size() ? index : 0);
    QString name = ui::chooseSaveFile(QString::fromUtf8("Kép mentése"), initialDir, filter, &selected);
    if (name.isEmpty()) return TrGraphicType::gtNone;
    // The extension is completed before the kind is read from it, so a bare name is saved in the
    // default kind.
    name = withDefaultExt(name, defaultKind);
    // The kind follows the final extension, not the chosen filter.
    return SavePictureToFile(picture, name, GraphicTypeFromFileName(name));
}

} // namespace rlib
