#include "components/propsave/meminifile.h"

#include "components/liberror.h"
#include "components/propsave/ansicodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace rlib {

namespace {

QString fold(const QString& s) {
    return s.toCaseFolded();
}

bool isTrimmable(QChar c) {
    return c.unicode() <= 0x20;
}

QString trimIni(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && isTrimmable(s.at(b)))
        ++b;
    while (e > b && isTrimmable(s.at(e - 1)))
        --e;
    return s.mid(b, e - b);
}

bool hasInnerControl(const QString& s) {
    for (QChar c : s)
        if ((c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7F) return true;
    return false;
}

const QByteArray kBomUtf8("\xEF\xBB\xBF", 3);
const QByteArray kBomLE("\xFF\xFE", 2);
const QByteArray kBomBE("\xFE\xFF", 2);

} // namespace

int TMemIniFile::Section::indexOf(const QString& key) const {
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i].first.compare(key, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

TMemIniFile::TMemIniFile(const QString& fileName, std::optional<IniEncoding> encoding)
    : m_fileName(fileName), m_encoding(encoding) {
    if (fileName.isEmpty() || !QFile::exists(fileName)) return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ELibError(QString::fromUtf8("Nem lehet megnyitni a fájlt \"%1\".").arg(fileName));
    SetContentAsString(decodeFile(file.readAll(), m_encoding));
}

QString TMemIniFile::decodeFile(const QByteArray& bytes, std::optional<IniEncoding>& encoding) {
    if (bytes.startsWith(kBomUtf8)) {
        encoding = IniEncoding::Utf8;
        return QString::fromUtf8(bytes.mid(3));
    }
    if (bytes.startsWith(kBomLE) || bytes.startsWith(kBomBE)) {
        const bool le = bytes.startsWith(kBomLE);
        encoding = le ? IniEncoding::Utf16LE : IniEncoding::Utf16BE;
        QString out;
        for (qsizetype i = 2; i + 1 < bytes.size(); i += 2) {
            const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
            out += QChar(char16_t(le ? (a | (b << 8)) : ((a << 8) | b)));
        }
        return out;
    }
    if (encoding == IniEncoding::Utf8) return QString::fromUtf8(bytes);
    return fromAnsi(bytes);
}

QByteArray TMemIniFile::encodeFile(const QString& text, std::optional<IniEncoding> encoding) {
    const IniEncoding enc = encoding.value_or(IniEncoding::Ansi);
    switch (enc) {
    case IniEncoding::Ansi:
        // A text the page cannot hold is written as UTF-8 with a BOM, which
        // the reader recognises, rather than losing characters.
        if (fitsAnsi(text)) return toAnsi(text);
        return kBomUtf8 + text.toUtf8();
    case IniEncoding::Utf8:
        return kBomUtf8 + text.toUtf8();
    case IniEncoding::Utf16LE:
    case IniEncoding::Utf16BE: {
        const bool le = enc == IniEncoding::Utf16LE;
        QByteArray out = le ? kBomLE : kBomBE;
        for (QChar c : text) {
            const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
            out += le ? lo : hi;
            out += le ? hi : lo;
        }
        return out;
    }
    }
    return toAnsi(text);
}

void TMemIniFile::writeFileAtomically(const QString& fileName, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ELibError(QString::fromUtf8("Hiba a fájl mentésekor \"%1\".").arg(fileName));
}

TMemIniFile::Section* TMemIniFile::find(const QString& section) {
    const auto it = m_index.constFind(fold(section));
    return it == m_index.constEnd() ? nullptr : &m_sections[size_t(*it)];
}

const TMemIniFile::Section* TMemIniFile::find(const QString& section) const {
    const auto it = m_index.constFind(fold(section));
    return it == m_index.constEnd() ? nullptr : &m_sections[size_t(*it)];
}

TMemIniFile::Section& TMemIniFile::obtain(const QString& section) {
    if (Section* s = find(section)) return *s;
    m_sections.push_back(Section{section, {}});
    m_index.insert(fold(section), int(m_sections.size() - 1));
    return m_sections.back();
}

void TMemIniFile::rebuildIndex() {
    m_index.clear();
    for (size_t i = 0; i < m_sections.size(); ++i)
        m_index.insert(fold(m_sections[i].name), int(i));
}

bool TMemIniFile::SectionExists(const QString& section) const {
    return find(section) != nullptr;
}

bool TMemIniFile::ValueExists(const QString& section, const QString& key) const {
    const Section* s = find(section);
    return s && s->indexOf(key) >= 0;
}

QString TMemIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    const Section* s = find(section);
    if (!s) return def;
    const int i = s->indexOf(key);
    return i < 0 ? def : s->keys[size_t(i)].second;
}

void TMemIniFile::WriteString(const QString& section, const QString& key, const QString& text) {
    // A line break cannot stand in the text form: it would open further keys
    // or sections. It is kept in the encoding that text values use.
    QString value = text;
    value.replace(u'\r', QStringLiteral("_#13_"));
    value.replace(u'\n', QStringLiteral("_#10_"));
    Section& s = obtain(section);
    const int i = s.indexOf(key);
    if (i >= 0)
        s.keys[size_t(i)].second = value;
    else
        s.keys.emplace_back(key, value);
}

QStringList TMemIniFile::ReadSections() const {
    QStringList out;
    for (const Section& s : m_sections)
        out << s.name;
    return out;
}

QStringList TMemIniFile::ReadSectionKeys(const QString& section) const {
    QStringList out;
    if (const Section* s = find(section))
        for (const auto& kv : s->keys)
            out << kv.first;
    return out;
}

QStringList TMemIniFile::ReadSectionValues(const QString& section) const {
    QStringList out;
    if (const Section* s = find(section))
        for (const auto& kv : s->keys)
            out << kv.first + u'=' + kv.second;
    return out;
}

int TMemIniFile::KeyCount(const QString& section) const {
    const Section* s = find(section);
    return s ? int(s->keys.size()) : 0;
}

void TMemIniFile::EraseSection(const QString& section) {
    const auto it = m_index.constFind(fold(section));
    if (it == m_index.constEnd()) return;
    m_sections.erase(m_sections.begin() + *it);
    rebuildIndex();
}

void TMemIniFile::DeleteKey(const QString& section, const QString& key) {
    Section* s = find(section);
    if (!s) return;
    const int i = s->indexOf(key);
    if (i >= 0) s->keys.erase(s->keys.begin() + i);
}

void TMemIniFile::Clear() {
    m_sections.clear();
    m_index.clear();
}

QString TMemIniFile::GetContentAsString() const {
    QString out;
    for (const Section& s : m_sections) {
        out += u'[' + s.name + QStringLiteral("]\r\n");
        for (const auto& kv : s.keys)
            out += kv.first + u'=' + kv.second + QStringLiteral("\r\n");
        out += QStringLiteral("\r\n");
    }
    return out;
}

void TMemIniFile::SetContentAsString(const QString& text) {
    Clear();
    m_damagedLines = 0;
    Section* current = nullptr;
    qsizetype pos = 0;
    while (pos <= text.size()) {
        qsizetype end = pos;
        while (end < text.size() && text.at(end) != u'\r' && text.at(end) != u'\n')
            ++end;
        const QString line = trimIni(text.mid(pos, end - pos));
        pos = end + ((end + 1 < text.size() && text.at(end) == u'\r' && text.at(end + 1) == u'\n') ? 2 : 1);
        if (line.isEmpty() || line.startsWith(u';')) continue;
        if (hasInnerControl(line)) {
            ++m_damagedLines;
            continue;
        }
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            current = &obtain(trimIni(line.mid(1, line.size() - 2)));
            continue;
        }
        if (!current) continue;
        const qsizetype eq = line.indexOf(u'=');
        QString key = eq < 0 ? line : line.left(eq);
        while (!key.isEmpty() && key.back().unicode() <= 0x20)
            key.chop(1);
        QString value = eq < 0 ? QString() : line.mid(eq + 1);
        qsizetype lead = 0;
        while (lead < value.size() && value.at(lead).unicode() <= 0x20)
            ++lead;
        value = value.mid(lead);
        // A repeated key keeps its first value, as readers of the file see it.
        if (current->indexOf(key) < 0) current->keys.emplace_back(key, value);
    }
}

QStringList TMemIniFile::GetStrings() const {
    QStringList out;
    for (const Section& s : m_sections) {
        out << u'[' + s.name + u']';
        for (const auto& kv : s.keys)
            out << kv.first + u'=' + kv.second;
        out << QString();
    }
    return out;
}

void TMemIniFile::SetStrings(const QStringList& lines) {
    SetContentAsString(lines.join(QStringLiteral("\r\n")));
}

void TMemIniFile::UpdateFile() {
    if (m_fileName.isEmpty()) throw ELibError(QString::fromUtf8("Hiba a fájl mentésekor \"\"."));
    writeFileAtomically(m_fileName, encodeFile(GetContentAsString(), m_encoding));
}

} // namespace rlib
