#pragma once
// The property file's content: the ordered in-memory ini, stored plain or as
// one zlib stream. A file that cannot be decoded starts an empty content and
// is set aside as "<name>.bad" before the next save, so it is never replaced
// by garbage and its owner can still look at it.
#include "components/propsave/meminifile.h"

#include <memory>

class TMemIniFileEx : public rlib::TMemIniFile {
  public:
    // Loads the file (plain, or decompressed when compress is set). A damaged
    // compressed file shows "Nem lehet megnyitni a fájlt "%s"." when showErr
    // is set and leaves the content empty.
    static std::unique_ptr<TMemIniFileEx>
    CreateEx(const QString& fileName, std::optional<rlib::IniEncoding> encoding, bool compress, bool showErr);

    bool UseCompress = false;

    // True when the loaded file could not be decoded (or had damaged lines).
    bool loadFailed() const { return m_loadFailed; }
    void markLoadFailed() { m_loadFailed = true; }
    void UpdateFile() override;

  private:
    TMemIniFileEx(const QString& fileName, std::optional<rlib::IniEncoding> encoding, bool loadPlain);
    bool m_loadFailed = false;
};
