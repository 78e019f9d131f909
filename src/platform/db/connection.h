#pragma once
// A connection to the embedded server (or, for the unused client connection,
// to a remote one). Every call runs on the database thread. Values are bound
// to "?" placeholders and escaped by the server's own routine; identifiers
// come from the program, never from typed text.
#include "platform/db/dberror.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <utility>
#include <vector>

typedef struct st_mysql MYSQL;
typedef struct st_mysql_res MYSQL_RES;
typedef struct st_mysql_stmt MYSQL_STMT;

namespace db {

enum class FieldType { String, Memo, Float, Integer, SmallInt, LongWord, Boolean, Date, DateTime, Blob };

struct ColumnInfo {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;      // characters of a text column
    QString baseTable; // table the column comes from (empty for expressions)
    bool autoIncrement = false;
};

// A fully fetched result. Rows are raw server texts, converted on access; the
// block is released on the database thread.
class Result {
  public:
    ~Result();
    const std::vector<ColumnInfo>& columns() const { return m_columns; }
    size_t rowCount() const { return m_rows.size(); }
    // nullptr = NULL
    const char* raw(size_t row, int col) const { return m_rows[row][col]; }
    quint32 length(size_t row, int col) const { return m_lengths[row * m_columns.size() + col]; }
    QVariant value(size_t row, int col) const;
    // The server's text of a cell without a QVariant (a null text for NULL):
    // what value() gives for a text column.
    QString text(size_t row, int col) const;
    // A number cell's value without a QVariant, read without the locale:
    // 0 for NULL or a text that begins with no number.
    double number(size_t row, int col) const;
    qint64 integer(size_t row, int col) const;
    // The first column of the name (letter case aside); -1 if there is none.
    int columnIndex(const QString& name) const;
    // (value, row) pairs in the order of a whole-number column (an id): rows
    // put in order here cost less than the server's sort, which reads every
    // sorted row a second time.
    std::vector<std::pair<qint64, size_t>> rowsByInteger(int col) const;

  private:
    friend class Connection;
    MYSQL_RES* m_res = nullptr;
    std::vector<ColumnInfo> m_columns;
    std::vector<char**> m_rows;
    std::vector<quint32> m_lengths;
    // The cells of a binary read (Connection::selectBinary): their texts,
    // each followed by a NUL, and the rows' pointers into them.
    QByteArray m_text;
    std::vector<char*> m_cells;
};
using ResultPtr = std::shared_ptr<const Result>;

// Converts a raw server text of the given type into a value.
QVariant convertRaw(FieldType type, const char* data, quint32 len);

class Connection {
  public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The program's one embedded connection (the server must be started).
    static Connection& main();

    // Opens an embedded connection; creates the database when asked.
    void openEmbedded(const QString& database, bool createIfMissing = false);
    // Client connection to a server (no operation of the program opens one).
    void openRemote(const QString& host, const QString& user, const QString& password,
                    const QString& database, unsigned port);
    void close();
    bool isOpen() const { return m_mysql != nullptr; }
    QString database() const { return m_database; }
    void selectDatabase(const QString& name);
    bool databaseExists(const QString& name);

    void exec(const QString& sql, const QVariantList& params = {});
    // Runs a statement without result (INSERT, UPDATE, DELETE) as a prepared
    // statement kept for reuse: the cursor layer's row writes repeat a few texts.
    void execPrepared(const QString& sql, const QVariantList& params);
    // Writes literal rows into a table's columns by multi-row INSERTs of
    // rowsPerStatement rows. Each row is "(…,…)" in the columns' order, of
    // values written by quote() (a number may stand in its shortest exact
    // form): typed text never reaches the statement unescaped.
    void insertLiteralRows(const QString& table, const QStringList& columns, const QStringList& rows,
                           int rowsPerStatement = 2000);
    // Writes rows of bound values (flat, columns.size() values a row; the
    // columns named as the program writes them, a table's prefix allowed) by
    // prepared multi-row INSERTs of mostRows rows (a power of two), the rest
    // in ever halved ones: a session parses a handful of texts whatever the
    // count of rows, and nothing of the values is parsed.
    void insertPreparedRows(const QString& table, const QStringList& columns, const QVariantList& values,
                            qsizetype mostRows = 64);
    ResultPtr select(const QString& sql, const QVariantList& params = {});
    // The same through the server's binary protocol: the cells' texts are
    // select()'s, but doubles and whole numbers come as stored and are
    // written out here as the server writes them (a double's shortest exact
    // digits). The server's text of a double costs it more than reading the
    // row where a table holds many: for reads of many such rows.
    ResultPtr selectBinary(const QString& sql, const QVariantList& params = {});
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    quint64 affectedRows() const { return m_affected; }
    quint64 lastInsertId() const { return m_insertId; }

    QStringList tables();
    bool tableExists(const QString& table);
    // Columns of a table (cached until invalidateColumns).
    const std::vector<ColumnInfo>& columns(const QString& table);
    void invalidateColumns(const QString& table = QString());

    QString quote(const QVariant& v) const;         // SQL literal
    static QString quoteIdent(const QString& name); // `name`
    // The text with LIKE's wildcards and escape character escaped: matched as
    // it stands ("a_b%" + "%" finds the rows beginning with "a_b%").
    static QString likeEscaped(const QString& text);
    // Replaces "?" placeholders outside quotes with literals.
    QString bind(const QString& sql, const QVariantList& params) const;
    // "?, ?, ?" for n bound values; rowPlaceholders(n) is the same in brackets,
    // one row of a multi-row INSERT.
    static QString placeholders(qsizetype n);
    static QString rowPlaceholders(qsizetype n);
    // The statement with a prefix that has the server cost a long IN list
    // over an indexed column from the index statistics instead of looking
    // into the index once per value, which takes longer than reading the
    // rows. For a statement of one table: it chooses between the index and a
    // scan, never what is read.
    static QString statisticsOnly(const QString& select);

  private:
    void check(int rc, const QString& sql);
    void dropStatements();
    MYSQL* m_mysql = nullptr;
    QString m_database;
    quint64 m_affected = 0;
    quint64 m_insertId = 0;
    QHash<QString, std::vector<ColumnInfo>> m_columnCache;
    QHash<QString, MYSQL_STMT*> m_statements; // prepared, by SQL text
};

} // namespace db
