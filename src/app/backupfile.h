#pragma once
// TBackupFile: packs a list of files into one ".bck" archive (each file in
// independent 16 KB zlib chunks, optionally over several volumes) and
// restores such an archive into a folder under an overwrite rule.
#include <QFileDevice>
#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;

enum TBackupMode { bmAll, bmIncremental };
// Scoped: the colour constants clNone and clDefault are global names too.
enum class TCompressionLevel { clFastest, clNone, clDefault, clMax };
enum TRestoreMode { rmAll, rmNoOverwrite, rmNewer, rmExisting, rmExistingNewer };

class TBackupFile {
  public:
    using TProgressEvent =
        std::function<void(TBackupFile& sender, const QString& fileName, int percent, bool& Continue)>;
    using TNeedDiskEvent = std::function<void(TBackupFile& sender, quint16 DiskID, bool& Continue)>;
    using TRestoreFileEvent =
        std::function<void(TBackupFile& sender, QString& Filename, qint32 FA, bool& DoRestore)>;
    using TFileRestoredEvent =
        std::function<void(TBackupFile& sender, QString& Filename, QFileDevice& Stream)>;
    using TBackupErrorEvent = std::function<void(TBackupFile& sender, int Error, const QString& ErrString)>;

    enum ErrorCode {
        errNone = 0,
        errReadFile = 1,
        errOverwrite = 2,
        errReadArchive = 3,
        errWriteArchive = 4,
        errInvalidArchive = 5,
        errCompression = 6,
        errFileIdList = 7,
    };
    static QString errorText(int code);

    TBackupFile();
    ~TBackupFile();
    TBackupFile(const TBackupFile&) = delete;
    TBackupFile& operator=(const TBackupFile&) = delete;

    // Published properties.
    QString Version() const { return QStringLiteral("5.00"); }
    QString BackupTitle;
    TBackupMode BackupMode() const { return m_backupMode; }
    void setBackupMode(TBackupMode mode); // bmIncremental also sets SetArchiveFlag
    TCompressionLevel CompressionLevel = TCompressionLevel::clDefault;
    TRestoreMode RestoreMode = rmAll;
    int MaxSize = 0; // bytes per volume; 0 = one volume
    bool SetArchiveFlag = false;
    bool RestoreFullPath = false;
    bool SaveFileID = false;

    TProgressEvent OnProgress;
    TNeedDiskEvent OnNeedDisk;
    TRestoreFileEvent OnRestoreFile;
    TFileRestoredEvent OnFileRestored;
    TBackupErrorEvent OnError; // without a handler an error box shows the text

    // Lines are files, wildcard patterns, or a pattern followed by " /s"
    // (also every subfolder).
    bool Backup(const QStringList& Filelist, const QString& Target);
    bool BackupToStream(const QStringList& Filelist, QIODevice* Target);
    bool Restore(const QString& Source, const QString& TargetPath);
    bool RestoreFromStream(QIODevice* Source, const QString& TargetPath);
    QString GetArchiveTitle(const QString& Source, QStringList* Filelist = nullptr);
    QString GetArchiveTitleFromStream(QIODevice* Source, QStringList* Filelist = nullptr);

    int CompressionRate() const;
    bool Busy() const { return m_busy; }
    void Stop() { m_continue = false; }

    // Counters of the last run.
    int FilesTotal() const { return m_filesTotal; }
    qint64 SizeTotal() const { return m_sizeTotal; }
    int FilesProcessed() const { return m_filesProcessed; }
    qint64 CompressedTotal() const { return m_compressedTotal; }
    int LastError() const { return m_lastErr; }
    QString CurrentFile() const { return m_currentFile; }

    // The files a backup of the list would store, in order.
    QStringList expandFileList(const QStringList& Filelist, const QString& target = QString()) const;

  private:
    struct BackupRun;
    struct RestoreRun;
    bool runBackup(const QStringList& list, QIODevice* stream, const QString& target);
    bool runRestore(QIODevice* stream, const QString& source, QString targetPath);
    QString readTitle(QIODevice* dev, QStringList* list);
    void setError(int code);
    void reportError();
    void progress(const QString& file, int percent);
    bool needDisk(int volume);
    void pumpEvents();
    int percentOf(qint64 done) const;

    TBackupMode m_backupMode = bmAll;
    int m_filesTotal = 0;
    qint64 m_sizeTotal = 0;
    int m_filesProcessed = 0;
    qint64 m_progressSize = 0;
    qint64 m_compressedTotal = 0;
    QString m_currentFile;
    bool m_busy = false;
    bool m_continue = true;
    int m_lastErr = 0;
    qint64 m_lastPump = 0;
};
