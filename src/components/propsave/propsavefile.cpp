#include "components/propsave/propsavefile.h"

#include "components/liberror.h"
#include "components/propsave/valuecodec.h"
#include "components/propsave/zcompress.h"
#include "components/rdlg.h"
#include "components/rtools.h"
#include "components/zelkcompconfig.h"
#include "platform/base/huformat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

bool isIntegerKind(int type) {
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool isFloatKind(int type) {
    return type == QMetaType::Double || type == QMetaType::Float;
}
bool isDateKind(int type) {
    return type == QMetaType::QDateTime || type == QMetaType::QDate;
}
bool isNullValue(const QVariant& v) {
    return !v.isValid() || v.typeId() == QMetaType::Nullptr;
}

const QString kItemsCount = QStringLiteral("ItemsCount");

} // namespace

TPropSaveFile::TPropSaveFile(QObject* owner) : QObject(owner) {}

TPropSaveFile::~TPropSaveFile() {
    if (!m_ini || !m_loaded || DisableAll) return;
    try {
        if (OnSaveContent)
            OnSaveContent(this);
        else
            SaveFile();
    } catch (const std::exception& e) {
        qWarning("Property file not saved: %s", e.what());
    }
}

void TPropSaveFile::loaded() {
    m_loaded = true;
    try {
        if (OnLoadContent) {
            m_ini = TMemIniFileEx::CreateEx(QString(), std::nullopt, m_compress, false);
            OnLoadContent(this);
        } else {
            LoadFile();
        }
    } catch (const ELibError& e) {
        // An unreadable file starts an empty content that is set aside as
        // ".bad" before the next save instead of being overwritten.
        const QString name = resolveFileName(QString());
        m_ini = TMemIniFileEx::CreateEx(QString(), std::nullopt, m_compress, false);
        m_ini->Rename(name);
        m_ini->markLoadFailed();
        rlib::ShowErrorDescription(QString(), e.message(), false);
    }
}

void TPropSaveFile::setFileName(const QString& name) {
    m_fileName = name;
    if (m_ini) m_ini->Rename(name);
}

void TPropSaveFile::setCompressFile(bool on) {
    m_compress = on;
    if (m_ini) m_ini->UseCompress = on;
}

void TPropSaveFile::setUseAsGlobalFile(bool on) {
    if (on == m_useAsGlobal) return;
    m_useAsGlobal = on;
    if (on) GlobalCfg().Global_PropSaveFile = this;
}

QString TPropSaveFile::defaultFileName(const QString& exePath, const QString& fileName, bool compress) {
    const QFileInfo exe(exePath);
    const QString folder = rlib::AddTrailingSlash(exe.absolutePath());
    if (!fileName.isEmpty()) return folder + fileName;
    QString path = exePath;
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot > slash) path.truncate(dot);
    return path + (compress ? QStringLiteral(".ini.compress") : QStringLiteral(".ini"));
}

QString TPropSaveFile::resolveFileName(const QString& name) const {
    if (!name.isEmpty()) return name;
    if (m_ini && !m_ini->FileName().isEmpty()) return m_ini->FileName();
    const QString path = defaultFileName(rlib::GetExeFilePath(), m_fileName, m_compress);
    const QFileInfo info(path);
    if (QFileInfo(info.absolutePath()).isWritable()) return path;
    // An installed program's folder is read-only: keep the file with the
    // user's configuration instead.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(config);
    return rlib::AddTrailingSlash(config) + info.fileName();
}

void TPropSaveFile::LoadFile(const QString& name) {
    const QString resolved = resolveFileName(name);
    m_ini.reset();
    std::optional<rlib::IniEncoding> encoding;
    if (OnGetIniFileEncoding) OnGetIniFileEncoding(encoding);
    m_ini = TMemIniFileEx::CreateEx(resolved, encoding, m_compress, true);
    m_loaded = true;
}

bool TPropSaveFile::save(const QString& name, bool showMessage) {
    if (!m_ini || !m_loaded) return true;
    if (!name.isEmpty()) {
        m_ini->Rename(name);
        m_fileName = name;
    }
    if (DisableAll) return true;
    try {
        m_ini->UpdateFile();
        return true;
    } catch (const std::exception&) {
        if (showMessage)
            rlib::MsgDialog(4, 0,
                            {rlib::MsgItem::plain(
                                QString::fromUtf8("Hiba a fájl mentésekor \"%1\".").arg(m_ini->FileName()))},
                            true);
        return false;
    }
}

bool TPropSaveFile::SaveFile(const QString& name) {
    return save(name, true);
}
bool TPropSaveFile::SaveFileSilent(const QString& name) {
    return save(name, false);
}

void TPropSaveFile::LoadFromStream(QIODevice& source) {
    const QByteArray bytes = source.readAll();
    QString text;
    if (m_compress) {
        const auto data = rlib::zdecompressBytes(bytes);
        if (!data) throw ELibError(QStringLiteral("Invalid compressed data"));
        text = rlib::fileBytesToText(*data);
    } else {
        text = rlib::fileBytesToText(bytes);
    }
    if (!m_ini) m_ini = TMemIniFileEx::CreateEx(QString(), std::nullopt, m_compress, false);
    m_ini->SetContentAsString(text);
    m_loaded = true;
}

void TPropSaveFile::SaveToStream(QIODevice& destination) {
    if (DisableAll) return;
    const QByteArray bytes = rlib::textToFileBytes(ini().GetContentAsString());
    destination.write(m_compress ? rlib::zcompressBytes(bytes) : bytes);
}

void TPropSaveFile::DoCompressFile(const QString& source, const QString& destination, bool deleteOrigFile) {
    if (!QFile::exists(source)) return;
    const bool was = m_compress;
    m_compress = false;
    try {
        LoadFile(source);
    } catch (...) {
        m_compress = was;
        throw;
    }
    m_compress = was;
    m_ini->UseCompress = true;
    m_ini->Rename(destination);
    m_ini->UpdateFile();
    m_ini->UseCompress = was;
    if (deleteOrigFile) QFile::remove(source);
}

QString TPropSaveFile::GetFileName() const {
    return m_ini && m_loaded ? m_ini->FileName() : QString();
}

TMemIniFileEx& TPropSaveFile::ini() const {
    if (!m_ini) {
        // Typed operations before loading work on an empty content that is
        // never written.
        auto* self = const_cast<TPropSaveFile*>(this);
        self->m_ini = TMemIniFileEx::CreateEx(QString(), std::nullopt, m_compress, false);
    }
    return *m_ini;
}

bool TPropSaveFile::SectionExists(const QString& section) const {
    return ini().SectionExists(section);
}
bool TPropSaveFile::ValueExists(const QString& section, const QString& key) const {
    return ini().ValueExists(section, key);
}
void TPropSaveFile::ReadSection(const QString& section, QStringList& lines) const {
    lines = ini().ReadSectionValues(section);
}
void TPropSaveFile::WriteSection(const QString& section, const QStringList& lines) {
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            ini().WriteString(section, line, QString());
        else
            ini().WriteString(section, line.left(eq), line.mid(eq + 1));
    }
}
void TPropSaveFile::EraseSection(const QString& section) {
    ini().EraseSection(section);
}
void TPropSaveFile::DeleteKey(const QString& section, const QString& key) {
    ini().DeleteKey(section, key);
}
void TPropSaveFile::Clear() {
    ini().Clear();
}
QStringList TPropSaveFile::GetStrings() const {
    return ini().GetStrings();
}
void TPropSaveFile::SetStrings(const QStringList& lines) {
    ini().SetStrings(lines);
}
int TPropSaveFile::KeyCount(const QString& section) const {
    return ini().KeyCount(section);
}

QString TPropSaveFile::GetSectionFromLine(const QString& line) const {
    const bool prefix = line.endsWith(u'*');
    const QString wanted = prefix ? line.left(line.size() - 1) : line;
    for (const QString& section : ini().ReadSections())
        for (const QString& l : ini().ReadSectionValues(section))
            if (prefix ? l.startsWith(wanted, Qt::CaseInsensitive)
                       : l.compare(wanted, Qt::CaseInsensitive) == 0)
                return section;
    return QString();
}

QVariant TPropSaveFile::ReadVariant(const QString& section, const QString& key, const QVariant& def) {
    const int type = def.typeId();
    const bool exists = ini().ValueExists(section, key);
    const QString stored = ini().ReadString(section, key, QString());
    QVariant result;
    if (isIntegerKind(type)) {
        const auto v = exists ? rlib::parseIniInteger(stored) : std::nullopt;
        result = QVariant(qint64(v.value_or(def.toLongLong())));
    } else if (isFloatKind(type)) {
        const auto v = exists ? rlib::parseIniFloat(stored) : std::nullopt;
        result = QVariant(v.value_or(def.toDouble()));
    } else if (isDateKind(type)) {
        const auto v = exists ? rlib::parseIniDateTime(stored) : std::nullopt;
        result = QVariant(v.value_or(def.toDateTime()));
    } else if (type == QMetaType::Bool) {
        const auto v = exists ? rlib::parseIniInteger(stored) : std::nullopt;
        result = QVariant(v ? *v != 0 : def.toBool());
    } else {
        result = QVariant(rlib::decodeIniText(exists ? stored : def.toString()));
    }
    if (OnReadValue) OnReadValue(section, key, result);
    return result;
}

void TPropSaveFile::WriteVariant(const QString& section, const QString& key, const QVariant& value) {
    QVariant v = value;
    if (OnWriteValue) OnWriteValue(section, key, v);
    if (isNullValue(v)) {
        ini().DeleteKey(section, key);
        return;
    }
    const int type = v.typeId();
    QString text;
    if (type == QMetaType::ULongLong)
        text = QString::number(v.toULongLong());
    else if (isIntegerKind(type))
        text = QString::number(v.toLongLong());
    else if (isFloatKind(type))
        text = rlib::formatIniFloat(v.toDouble());
    else if (isDateKind(type))
        text = rlib::formatIniDateTime(v.toDateTime());
    else if (type == QMetaType::Bool)
        text = v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    else
        text = rlib::encodeIniText(v.toString());
    ini().WriteString(section, key, text);
}

QString TPropSaveFile::ReadString(const QString& section, const QString& key, const QString& def) {
    return ReadVariant(section, key, QVariant(def)).toString();
}
void TPropSaveFile::WriteString(const QString& section, const QString& key, const QString& value) {
    WriteVariant(section, key, QVariant(value));
}
int TPropSaveFile::ReadInteger(const QString& section, const QString& key, int def) {
    // A number beyond 32 bits (an edited file) is no integer of this kind.
    const qint64 v = ReadVariant(section, key, QVariant(def)).toLongLong();
    return v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max() ? def : int(v);
}
void TPropSaveFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteVariant(section, key, QVariant(value));
}
quint16 TPropSaveFile::ReadWord(const QString& section, const QString& key, int def) {
    return quint16(ReadVariant(section, key, QVariant(int(quint16(def)))).toLongLong() & 0xFFFF);
}
void TPropSaveFile::WriteWord(const QString& section, const QString& key, int value) {
    WriteVariant(section, key, QVariant(int(quint16(value))));
}
bool TPropSaveFile::ReadBool(const QString& section, const QString& key, bool def) {
    return ReadVariant(section, key, QVariant(def)).toBool();
}
void TPropSaveFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteVariant(section, key, QVariant(value));
}
QDateTime TPropSaveFile::ReadDateTime(const QString& section, const QString& key, const QDateTime& def) {
    return ReadVariant(section, key, QVariant(def)).toDateTime();
}
void TPropSaveFile::WriteDateTime(const QString& section, const QString& key, const QDateTime& value) {
    WriteVariant(section, key, QVariant(value));
}
double TPropSaveFile::ReadFloat(const QString& section, const QString& key, double def) {
    return ReadVariant(section, key, QVariant(def)).toDouble();
}
void TPropSaveFile::WriteFloat(const QString& section, const QString& key, double value) {
    WriteVariant(section, key, QVariant(value));
}

void TPropSaveFile::WriteStrings(const QString& section, const QStringList& list) {
    WriteInteger(section, kItemsCount, int(list.size()));
    for (int i = 0; i < list.size(); ++i)
        WriteString(section, QStringLiteral("Item%1").arg(i), list[i]);
}

// How many lines a list section gives: its stored count, but no line past
// the last item key present; a missing key below it is an empty line. A key
// behind a run of more than kMaxMissingItems missing ones ends the list
// before it, so that one stray key of a hand-edited file cannot fill memory.
int TPropSaveFile::ItemsToRead(const QString& section) {
    constexpr int kMaxMissingItems = 65536;
    const int stored = ReadInteger(section, kItemsCount, 0);
    std::vector<int> present;
    for (const QString& key : ini().ReadSectionKeys(section)) {
        if (!key.startsWith(QLatin1String("Item"), Qt::CaseInsensitive)) continue;
        bool ok = false;
        const int index = key.mid(4).toInt(&ok);
        if (ok && index >= 0 && index < stored && key.mid(4) == QString::number(index))
            present.push_back(index);
    }
    std::sort(present.begin(), present.end());
    int end = 0;
    for (const int index : present) {
        if (index - end > kMaxMissingItems) break;
        end = index + 1;
    }
    return end;
}

void TPropSaveFile::ReadStrings(const QString& section, QStringList& list) {
    if (!ValueExists(section, kItemsCount)) return;
    const int count = ItemsToRead(section);
    list.clear();
    for (int i = 0; i < count; ++i)
        list << ReadString(section, QStringLiteral("Item%1").arg(i), QString());
}

void TPropSaveFile::WriteFont(const QString& section, const QFont& font, TColor color, double ratio) {
    if (ratio <= 0) ratio = 1.0;
    const double ppi = rlib::ScreenPixelsPerInch();
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / ppi;
    int style = 0;
    if (font.bold()) style |= 1;
    if (font.italic()) style |= 2;
    if (font.underline()) style |= 4;
    if (font.strikeOut()) style |= 8;
    WriteInteger(section, QStringLiteral("FontCharset"), 1);
    WriteInteger(section, QStringLiteral("FontColor"), color);
    WriteString(section, QStringLiteral("FontName"), font.family());
    WriteInteger(section, QStringLiteral("FontHeight"),
                 int(hu::roundHalfEven(rlib::FontHeight(font) / ratio)));
    WriteInteger(section, QStringLiteral("FontSize"),
                 int(hu::roundHalfEven(hu::roundHalfEven(points) / ratio)));
    WriteInteger(section, QStringLiteral("FontStyle"), style);
}

void TPropSaveFile::ReadFont(const QString& section, QFont& font, TColor& color, double ratio) {
    if (ratio <= 0) ratio = 1.0;
    ReadInteger(section, QStringLiteral("FontCharset"), 1);
    color = ReadInteger(section, QStringLiteral("FontColor"), color);
    font.setFamily(ReadString(section, QStringLiteral("FontName"), font.family()));
    if (ValueExists(section, QStringLiteral("FontHeight"))) {
        const int h = ReadInteger(section, QStringLiteral("FontHeight"), rlib::FontHeight(font));
        rlib::SetFontHeight(font, int(hu::roundHalfEven(ratio * h)));
    } else if (ValueExists(section, QStringLiteral("FontSize"))) {
        const int s = ReadInteger(section, QStringLiteral("FontSize"), font.pointSize());
        font.setPointSize(std::max(1, int(hu::roundHalfEven(ratio * s))));
    }
    const int style = ReadInteger(section, QStringLiteral("FontStyle"), -1);
    if (style != -1) {
        font.setBold(style & 1);
        font.setItalic(style & 2);
        font.setUnderline(style & 4);
        font.setStrikeOut(style & 8);
    }
}

void TPropSaveFile::DeleteFont(const QString& section) {
    for (const char* key : {"FontCharset", "FontColor", "FontName", "FontHeight", "FontSize", "FontStyle"})
        DeleteKey(section, QString::fromLatin1(key));
}

#include "moc_propsavefile.cpp"
