#include "components/propsave/meminifileex.h"

#include "components/liberror.h"
#include "components/propsave/zcompress.h"
#include "components/rdlg.h"

#include <QFile>

#include <memory>

TMemIniFileEx::TMemIniFileEx(const QString& fileName, std::optional<rlib::IniEncoding> encoding,
                             bool loadPlain)
    : rlib::TMemIniFile(loadPlain ? fileName : QString(), encoding) {
    m_fileName = fileName;
}

std::unique_ptr<TMemIniFileEx> TMemIniFileEx::CreateEx(const QString& fileName,
                                                       std::optional<rlib::IniEncoding> encoding,
                                                       bool compress, bool showErr) {
    // The plain reading of a compressed file would be binary garbage, so a
    // compressed file is only ever read through the inflater.
    std::unique_ptr<TMemIniFileEx> ini(new TMemIniFileEx(fileName, encoding, !compress));
    ini->UseCompress = compress;
    if (!compress) {
        ini->m_loadFailed = ini->damagedLines() > 0;
        return ini;
    }
    if (fileName.isEmpty() || !QFile::exists(fileName)) return ini;
    try {
        QString text;
        rlib::ZDecompressText(QByteArray(), fileName, text);
        ini->SetContentAsString(text);
        ini->m_loadFailed = ini->damagedLines() > 0;
    } catch (const ELibError&) {
        ini->Clear();
        ini->m_loadFailed = true;
        if (showErr)
            rlib::MsgDialog(4, 0,
                            {rlib::MsgItem::plain(
                                QString::fromUtf8("Nem lehet megnyitni a fájlt \"%1\".").arg(fileName))},
                            true);
    }
    return ini;
}

void TMemIniFileEx::UpdateFile() {
    if (m_loadFailed && QFile::exists(m_fileName)) {
        const QString bad = m_fileName + QStringLiteral(".bad");
        QFile::remove(bad);
        // The unreadable file is never overwritten: without its copy aside the save fails.
        if (!QFile::rename(m_fileName, bad))
            throw ELibError(QString::fromUtf8("Hiba a fájl mentésekor \"%1\".").arg(m_fileName));
    }
    if (UseCompress) {
        if (m_fileName.isEmpty()) throw ELibError(QString::fromUtf8("Hiba a fájl mentésekor \"\"."));
        QByteArray bytes;
        rlib::ZCompressText(GetContentAsString(), m_fileName, bytes);
    } else {
        rlib::TMemIniFile::UpdateFile();
    }
    m_loadFailed = false;
}
