#pragma once
// The program's property file: window positions, control values and grid
// layouts, held in memory while the program runs, loaded by loaded() and
// written back when the component is destroyed (plain ini beside the
// executable, "<exe>.ini", or "<exe>.ini.compress" as one zlib stream).
#include "components/propsave/meminifileex.h"
#include "components/tcolor.h"

#include <QDateTime>
#include <QFont>
#include <QIODevice>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class TPropSaveFile : public QObject {
    Q_OBJECT
  public:
    using EncodingEvent = std::function<void(std::optional<rlib::IniEncoding>& encoding)>;
    using ValueEvent = std::function<void(const QString& section, const QString& ident, QVariant& value)>;
    using NotifyEvent = std::function<void(TPropSaveFile* sender)>;

    explicit TPropSaveFile(QObject* owner = nullptr);
    // Saves (OnSaveContent or SaveFile) unless DisableAll is set; errors are
    // reported, never thrown.
    ~TPropSaveFile() override;

    // Call once the properties are set (the form's loading is done): fills the
    // content through OnLoadContent, or loads the file.
    void loaded();

    EncodingEvent OnGetIniFileEncoding;
    NotifyEvent OnLoadContent;
    NotifyEvent OnSaveContent;
    ValueEvent OnReadValue;
    ValueEvent OnWriteValue;
    bool DisableAll = false;

    const QString& FileName() const { return m_fileName; }
    void setFileName(const QString& name);
    bool CompressFile() const { return m_compress; }
    void setCompressFile(bool on);
    bool UseAsGlobalFile() const { return m_useAsGlobal; }
    void setUseAsGlobalFile(bool on);

    TMemIniFileEx* IniFile() const { return m_ini.get(); }

    // The file name rule: an explicit name, the loaded file's name, FileName
    // under the executable's folder, else the executable's path with the
    // extension ".ini" (".ini.compress" when compressed). When the
    // executable's folder cannot be written the file lives in the user's
    // configuration folder instead.
    QString resolveFileName(const QString& name) const;
    static QString defaultFileName(const QString& exePath, const QString& fileName, bool compress);

    void LoadFile(const QString& name = QString());
    bool SaveFile(const QString& name = QString());
    bool SaveFileSilent(const QString& name = QString());
    void LoadFromStream(QIODevice& source);
    void SaveToStream(QIODevice& destination);
    void DoCompressFile(const QString& source, const QString& destination, bool deleteOrigFile);
    QString GetFileName() const;

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    void ReadSection(const QString& section, QStringList& lines) const;
    void WriteSection(const QString& section, const QStringList& lines);
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);
    void Clear();
    QStringList GetStrings() const;
    void SetStrings(const QStringList& lines);
    QString GetSectionFromLine(const QString& line) const;
    int KeyCount(const QString& section) const;

    QVariant ReadVariant(const QString& section, const QString& key, const QVariant& def);
    // A null value deletes the key.
    void WriteVariant(const QString& section, const QString& key, const QVariant& value);
    QString ReadString(const QString& section, const QString& key, const QString& def);
    void WriteString(const QString& section, const QString& key, const QString& value);
    int ReadInteger(const QString& section, const QString& key, int def);
    void WriteInteger(const QString& section, const QString& key, int value);
    quint16 ReadWord(const QString& section, const QString& key, int def);
    void WriteWord(const QString& section, const QString& key, int value);
    bool ReadBool(const QString& section, const QString& key, bool def);
    void WriteBool(const QString& section, const QString& key, bool value);
    QDateTime ReadDateTime(const QString& section, const QString& key, const QDateTime& def);
    void WriteDateTime(const QString& section, const QString& key, const QDateTime& value);
    double ReadFloat(const QString& section, const QString& key, double def);
    void WriteFloat(const QString& section, const QString& key, double value);
    void WriteStrings(const QString& section, const QStringList& list);
    // Leaves the list untouched without "ItemsCount"; reads up to the smaller
    // of the count and the last "Item<n>" key present, an empty line for each
    // missing key below it, so that a huge count adds no lines.
    void ReadStrings(const QString& section, QStringList& list);
    // Fonts as six keys; heights and sizes divided by the caller's scale ratio.
    void WriteFont(const QString& section, const QFont& font, TColor color, double scaleRatio);
    void ReadFont(const QString& section, QFont& font, TColor& color, double scaleRatio);
    void DeleteFont(const QString& section);

  private:
    bool save(const QString& name, bool showMessage);
    int ItemsToRead(const QString& section);
    TMemIniFileEx& ini() const;

    std::unique_ptr<TMemIniFileEx> m_ini;
    QString m_fileName;
    bool m_compress = false;
    bool m_useAsGlobal = false;
    bool m_loaded = false; // content came from a load, not from a typed call before it
};
