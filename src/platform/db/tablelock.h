#pragma once
// Table locks of one connection while the object lives: the tables named as
// written are locked for writing, the others for reading. The server then
// refuses every table that is not named, so a writer names all it touches.
// Column look-ups that need the information schema must be done before.
#include "platform/db/connection.h"

#include <QStringList>

namespace db {

class TableLock {
  public:
    TableLock(Connection& conn, const QStringList& written, const QStringList& read = {});
    ~TableLock();
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

  private:
    Connection& m_conn;
};

} // namespace db
