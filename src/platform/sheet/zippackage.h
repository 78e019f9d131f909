#pragma once
// The zip container of a workbook, over libzip: reading entries of an
// existing file, and writing a new file that replaces the target only when
// it is complete (libzip writes a temporary file and renames it on close).
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <deque>

struct zip;

namespace sheet {

class ZipReader {
  public:
    explicit ZipReader(const QString& path); // throws SheetError
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    QStringList names() const;
    bool contains(const QString& name) const;
    // Throws SheetError when absent, damaged or larger than the limits below.
    QByteArray read(const QString& name) const;

    // No template comes near these; a file past them is damaged or hostile.
    static constexpr qint64 kMaxEntrySize = 64ll << 20;  // one entry, unpacked
    static constexpr qint64 kMaxTotalSize = 256ll << 20; // every entry read from one file

  private:
    zip* m_zip = nullptr;
    QString m_path;
    mutable qint64 m_total = 0;
};

class ZipWriter {
  public:
    explicit ZipWriter(const QString& path); // throws SheetError; the old file stays until commit
    ~ZipWriter();                            // without commit the old file is untouched
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    void add(const QString& name, const QByteArray& data, int level = 6);
    // Adds a file from disk; it is read when commit() runs.
    void addFile(const QString& name, const QString& localPath, int level = 6);
    void commit(); // throws SheetError

  private:
    void check(long long index, const QString& name);
    zip* m_zip = nullptr;
    QString m_path;
    std::deque<QByteArray> m_buffers;
};

} // namespace sheet
