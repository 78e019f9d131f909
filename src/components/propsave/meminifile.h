#pragma once
// An ini file held in memory: sections and keys keep the order in which they
// were first written, names compare without regard to case, and the text form
// is "[section]" lines, "key=value" lines and one empty line after each
// section, with CR LF line ends.
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace rlib {

// Encoding of a plain ini file: the ANSI page without a BOM, or Unicode with one.
enum class IniEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

class TMemIniFile {
  public:
    // Loads the file when it exists (a missing file gives an empty content).
    // Throws ELibError when an existing file cannot be read.
    explicit TMemIniFile(const QString& fileName = QString(),
                         std::optional<IniEncoding> encoding = std::nullopt);
    virtual ~TMemIniFile() = default;

    const QString& FileName() const { return m_fileName; }
    // Points the content at another file without reloading it.
    void Rename(const QString& fileName) { m_fileName = fileName; }
    std::optional<IniEncoding> encoding() const { return m_encoding; }

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // Replaces an existing value in place, else appends the key (and the
    // section). CR and LF are stored as "_#13_" and "_#10_".
    void WriteString(const QString& section, const QString& key, const QString& value);
    QStringList ReadSections() const;
    QStringList ReadSectionKeys(const QString& section) const;
    // The section's lines, each "key=value".
    QStringList ReadSectionValues(const QString& section) const;
    int KeyCount(const QString& section) const;
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);
    void Clear();

    QString GetContentAsString() const;
    // Replaces the whole content by the parsed text. Lines with control
    // characters inside are damage and are skipped; the rest is kept.
    void SetContentAsString(const QString& text);
    QStringList GetStrings() const;
    void SetStrings(const QStringList& lines);

    // Lines skipped as damaged by the last parse.
    int damagedLines() const { return m_damagedLines; }

    // Writes the content to the file (atomically). Throws ELibError on failure.
    virtual void UpdateFile();

  protected:
    // Decodes a file's bytes by its BOM (or the given encoding, else ANSI).
    static QString decodeFile(const QByteArray& bytes, std::optional<IniEncoding>& encoding);
    static QByteArray encodeFile(const QString& text, std::optional<IniEncoding> encoding);
    static void writeFileAtomically(const QString& fileName, const QByteArray& bytes);

    QString m_fileName;
    std::optional<IniEncoding> m_encoding;

  private:
    struct Section {
        QString name;
        std::vector<std::pair<QString, QString>> keys;
        int indexOf(const QString& key) const;
    };
    Section* find(const QString& section);
    const Section* find(const QString& section) const;
    Section& obtain(const QString& section);
    void rebuildIndex();

    std::vector<Section> m_sections;
    QHash<QString, int> m_index; // folded name -> position
    int m_damagedLines = 0;
};

} // namespace rlib
