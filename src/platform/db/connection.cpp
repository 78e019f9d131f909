/*
 * Carries SQL to the embedded or a remote server and brings results back as cell texts that are
 * converted when read. Calls into the client library that use the connection are passed to the
 * database thread; the statement text and parameter buffers are made on the caller's thread
 * beforehand. exec and select write the parameters into the text through bind and quote, while
 * execPrepared sends them apart and keeps its statements for reuse. select and selectBinary fill
 * the same row and length tables of a Result, so its readers need not know which one ran. Changing
 * the database or closing drops the kept statements and the cached columns.
 */
#include "platform/db/connection.h"

#include "platform/base/huformat.h"
#include "platform/base/utf8text.h"
#include "platform/db/dbthread.h"
#include "platform/db/server.h"
#include "platform/db/servermessages.h"

#include <mysql.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace db {

namespace {

FieldType typeOf(const MYSQL_FIELD& f) {
    switch (f.type) {
    case MYSQL_TYPE_TINY:
        // A one-digit TINYINT is taken as a yes/no column; a wider one stays a number.
        return f.length == 1 ? FieldType::Boolean : FieldType::SmallInt;
    case MYSQL_TYPE_SHORT:
        return FieldType::SmallInt;
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
        return (f.flags & UNSIGNED_FLAG) ? FieldType::LongWord : FieldType::Integer;
    case MYSQL_TYPE_LONGLONG:
        return FieldType::Integer;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        return FieldType::Float;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
        return FieldType::Date;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return FieldType::DateTime;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
        // The server reports texts and byte blobs under the same type codes; character set 63,
        // binary, tells them apart. convertRaw() decodes a Memo as UTF-8 and leaves a Blob as
        // bytes.
        return f.charsetnr == 63 ? FieldType::Blob : FieldType::Memo;
    default:
        return FieldType::String;
    }
}

int charsOf(const MYSQL_FIELD& f) {
    if (f.charsetnr == 63) return int(f.length);
    // utf8mb4 columns report bytes: four per character.
    return int(f.length / 4);
}

QString fromUtf8(const char* s) {
    return QString::fromUtf8(s);
}

// A refused statement: the user's Hungarian text, the server's own kept beside it.
DbError serverError(const QString& text, unsigned code) {
    // execPrepared() passes code 0 for its own parameter-count messages, and then no server text
    // is kept beside the message.
    return DbError(serverMessage(code, text), code, code ? text : QString());
}

// One parameter of a prepared statement as the client library takes it: b
// points into the room given for its value.
void bindParam(const QVariant& v, MYSQL_BIND& b, QByteArray& text, long long& integer, double& real) {
    // After this b points into text, integer or real, so these must neither move nor change until
    // the statement has run. execPrepared() gives each parameter its own slot in vectors that are
    // sized once.
    std::memset(&b, 0, sizeof b);
    if (!v.isValid() || v.isNull()) {
        b.buffer_type = MYSQL_TYPE_NULL;
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        integer = v.toLongLong();
        b.buffer_type = MYSQL_TYPE_LONGLONG;
        b.buffer = &integer;
        return;
    case QMetaType::Double: {
        // Read in place: rows of many numbers bind thousands of them.
        const double d = *static_cast<const double*>(v.constData());
        // NaN and the infinities are stored as 0, the same rule as in quote().
        real = std::isfinite(d) ? d : 0.0;
        b.buffer_type = MYSQL_TYPE_DOUBLE;
        b.buffer = &real;
        return;
    }
    case QMetaType::Float:
        real = std::isfinite(v.toDouble()) ? v.toDouble() : 0.0;
        b.buffer_type = MYSQL_TYPE_DOUBLE;
        b.buffer = &real;
        return;
    case QMetaType::QString:
        text = static_cast<const QString*>(v.constData())->toUtf8();
        break;
    case QMetaType::QDate:
        text = v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
        break;
    case QMetaType::QDateTime:
        text = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
        break;
    case QMetaType::QByteArray:
        text = v.toByteArray();
        // Sent as binary, so the bytes are not taken as text in the connection's character set.
        b.buffer_type = MYSQL_TYPE_BLOB;
        b.buffer = text.data();
        b.buffer_length = static_cast<unsigned long>(text.size());
        return;
    default:
        // Types without a case of their own, unsigned 64-bit numbers among them, travel as text.
        text = v.toString().toUtf8();
        break;
    }
    b.buffer_type = MYSQL_TYPE_STRING;
    b.buffer = text.data();
    b.buffer_length = static_cast<unsigned long>(text.size());
}

// A result's columns as its fields describe them.
std::vector<ColumnInfo> columnsOf(const MYSQL_FIELD* fields, unsigned n) {
    std::vector<ColumnInfo> columns;
    columns.reserve(n);
    for (unsigned i = 0; i < n; ++i) {
        ColumnInfo c;
        c.name = fromUtf8(fields[i].name);
        c.type = typeOf(fields[i]);
        c.size = charsOf(fields[i]);
        // The table behind the column, whatever alias the query used; it is empty for a computed
        // column.
        c.baseTable = fromUtf8(fields[i].org_table);
        c.autoIncrement = (fields[i].flags & AUTO_INCREMENT_FLAG) != 0;
        columns.push_back(c);
    }
    return columns;
}

// Most stored numbers have a few decimals at most: such a number is the
// whole number n of its tenths (hundredths, …) that gives it back exactly,
// and n with the point put in is its shortest text. Below 2^50 of those
// units no other such n gives it back, so the text is the one the server
// writes. Returns the end of the text, or nullptr where this does not hold.
char* fewDecimals(double v, char* out) {
    static constexpr double kScale[] = {1, 10, 100, 1000, 10000};
    static constexpr qint64 kUnits[] = {1, 10, 100, 1000, 10000};
    const double a = std::fabs(v);
    // From 1e15 on the server may turn to an exponent.
    if (!(a < 1e15) || (v == 0 && std::signbit(v))) return nullptr;
    // The fewest decimals are tried first, so no trailing zero is written. 12.5 fails at k = 0 (13
    // is not 12.5) and holds at k = 1: n = 125, and 125 / 10 gives it back.
    for (int k = 0; k < 5; ++k) {
        const double scaled = a * kScale[k];
        if (!(scaled < 1125899906842624.0)) return nullptr; // 2^50 (and no NaN)
        const qint64 n = qint64(scaled + 0.5);              // checked below
        // Nothing has been written to out before this test holds, so after a nullptr serverText()
        // can start at the same place.
        if (double(n) / kScale[k] != a) continue;
        if (v < 0) *out++ = '-';
        out = std::to_chars(out, out + 20, n / kUnits[k]).ptr;
        if (k == 0) return out;
        *out++ = '.';
        // Filled from the right, which keeps leading zeros: 0.05 has n = 5 at k = 2 and gives the
        // fraction "05".
        qint64 fraction = n % kUnits[k];
        for (int d = k - 1; d >= 0; --d, fraction /= 10)
            out[d] = char('0' + fraction % 10);
        return out + k;
    }
    return nullptr;
}

// A double as the server writes it: its shortest exact digits, as plain
// decimals from 1e-15 to below 1e15 (and with seventeen digits below 1e16),
// else as "1.25e-100", "1e15". Writes at most 330 characters into out.
char* serverText(double v, char* out) {
    if (char* end = fewDecimals(v, out)) return end;
    char sci[40];
    // Without a precision to_chars gives the shortest digits that read back as the same double, at
    // most 17, so the digits array is large enough.
    const char* const end = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific).ptr;
    const char* p = sci;
    if (*p == '-') *out++ = *p++;
    // The digits without their point, and the exponent.
    char digits[20];
    int len = 0;
    for (; *p != 'e'; ++p)
        if (*p != '.') digits[len++] = *p;
    int exponent = 0;
    // from_chars takes no plus sign, so it is stepped over; a minus stays.
    std::from_chars(p + (p[1] == '+' ? 2 : 1), end, exponent);
    const int point = exponent + 1; // digits before the decimal point
    // 1e-15 has point -14 and is still written as a plain decimal. 1e15 has point 16 with one
    // digit and gets an exponent, while 1234567890123456.5 has 17 digits, more than its point, and
    // stays plain.
    if (point < -14 || (point > 15 && len <= point)) {
        *out++ = digits[0];
        if (len > 1) {
            *out++ = '.';
            out = std::copy(digits + 1, digits + len, out);
        }
        *out++ = 'e';
        // to_chars writes neither a plus sign nor leading zeros, hence "1e15" and not "1e+15".
        return std::to_chars(out, out + 8, exponent).ptr;
    }
    if (point <= 0) {
        *out++ = '0';
        *out++ = '.';
        // 0.00001234 has the digits 1234 and point -4: "0.", four zeros, then the digits.
        out = std::fill_n(out, -point, '0');
        return std::copy(digits, digits + len, out);
    }
    // 1234.56789 has point 4 among nine digits and is split into "1234" and "56789".
    if (point < len) {
        out = std::copy(digits, digits + point, out);
        *out++ = '.';
        return std::copy(digits + point, digits + len, out);
    }
    // Whole numbers below 1e15 were already written by fewDecimals(). Minus zero comes through
    // here and gives "-0".
    out = std::copy(digits, digits + len, out);
    return std::fill_n(out, point - len, '0');
}

// Lets selectBinary() throw at any step and still close its statement, on the database thread
// where the scope ends.
struct StatementClose {
    void operator()(MYSQL_STMT* st) const { mysql_stmt_close(st); }
};
struct MetadataFree {
    void operator()(MYSQL_RES* r) const { mysql_free_result(r); }
};

// The cells of a stored binary result as texts: doubles and whole numbers
// written here as the server writes them, the rest converted by the client
// library. Runs on the database thread.
class BinaryCells {
  public:
    QByteArray text;             // each cell followed by a NUL (its room grows ahead)
    std::vector<qint64> offsets; // row by row; -1 for NULL
    std::vector<quint32> lengths;

    // The result must already be stored on the client, as the row count sizes the tables. The
    // binds keep addresses of elements in m_numbers, m_nulls, m_errors, m_lengths and m_buffers,
    // so these vectors must not change size afterwards.
    BinaryCells(MYSQL_STMT* st, const MYSQL_FIELD* fields, unsigned n)
        : m_st(st), m_n(n), m_binds(n), m_kinds(n), m_numbers(n), m_lengths(n), m_nulls(n), m_errors(n),
          m_buffers(n) {
        for (unsigned c = 0; c < n; ++c) {
            MYSQL_BIND& b = m_binds[c];
            std::memset(&b, 0, sizeof b);
            b.is_null = &m_nulls[c];
            b.error = &m_errors[c];
            b.length = &m_lengths[c];
            b.buffer = m_numbers[c].data();
            switch (fields[c].type) {
            // FLOAT and DECIMAL columns are left to the default case: their texts come from the
            // client library, not from serverText().
            case MYSQL_TYPE_DOUBLE:
                m_kinds[c] = Kind::Double;
                b.buffer_type = MYSQL_TYPE_DOUBLE;
                break;
            case MYSQL_TYPE_TINY:
            case MYSQL_TYPE_SHORT:
            case MYSQL_TYPE_LONG:
            case MYSQL_TYPE_INT24:
            case MYSQL_TYPE_LONGLONG:
                m_kinds[c] = (fields[c].flags & UNSIGNED_FLAG) ? Kind::Unsigned : Kind::Signed;
                b.buffer_type = MYSQL_TYPE_LONGLONG;
                b.is_unsigned = (fields[c].flags & UNSIGNED_FLAG) != 0;
                break;
            default:
                // A longer text comes by a second call (see textCell()).
                m_kinds[c] = Kind::Text;
                // A 200-byte column gets 201 bytes; a LONGTEXT gets 1025 instead of its declared
                // length, which would be gigabytes per column.
                m_buffers[c].resize(std::min<unsigned long>(fields[c].length, 1024) + 1);
                b.buffer_type = MYSQL_TYPE_STRING;
                b.buffer = m_buffers[c].data();
                b.buffer_length = static_cast<unsigned long>(m_buffers[c].size());
                break;
            }
        }
        const size_t cells = size_t(mysql_stmt_num_rows(st)) * n;
        offsets.resize(cells);
        lengths.resize(cells);
        // A first guess of eight characters a cell; room() enlarges it when the texts turn out
        // longer.
        room(cells * 8 + 4096);
    }
    // False when nothing could be bound (the library's message is the statement's).
    bool bind() { return m_n == 0 || mysql_stmt_bind_result(m_st, m_binds.data()) == 0; }
    // Reads the next row: 1 read, 0 none left, -1 failed.
    int row() {
        const int rc = mysql_stmt_fetch(m_st);
        if (rc == MYSQL_NO_DATA) return 0;
        // Truncation is expected for a text longer than its buffer and is made good in textCell().
        if (rc != 0 && rc != MYSQL_DATA_TRUNCATED) return -1;
        for (unsigned c = 0; c < m_n; ++c)
            if (!cell(c)) return -1;
        return 1;
    }
    // The texts, cut to what was written; offsets and lengths cut to the cells read.
    QByteArray takeText() {
        // Called once, after the last row, and before offsets and lengths are read: until then
        // both may be longer than the number of cells.
        offsets.resize(m_cell);
        lengths.resize(m_cell);
        text.resize(qsizetype(m_used));
        return std::move(text);
    }

  private:
    enum class Kind { Double, Signed, Unsigned, Text };

    // Room for n more characters at the end of the texts.
    char* room(size_t n) {
        // Growing may move the characters. A pointer from here therefore holds until the next
        // call, and cells are remembered by offset.
        if (m_used + n > m_room) {
            // QByteArray leaves the new room as it is: nothing is filled twice.
            text.resize(qsizetype(std::max(m_room * 2, m_used + n)));
            m_data = text.data();
            m_room = size_t(text.size());
        }
        return m_data + m_used;
    }
    // The next cell: its offset and length.
    void put(qint64 offset, quint32 length) {
        // Adding m_n makes the tables grow even from size zero.
        if (m_cell == offsets.size()) {
            offsets.resize(m_cell * 2 + m_n);
            lengths.resize(m_cell * 2 + m_n);
        }
        offsets[m_cell] = offset;
        lengths[m_cell++] = length;
    }

    template <typename T> T number(unsigned c) const {
        T v;
        // Copied bytewise, as the room is a plain byte array that the library filled with a number
        // of type T.
        std::memcpy(&v, m_numbers[c].data(), sizeof v);
        return v;
    }

    bool cell(unsigned c) {
        // The -1 becomes a null pointer in selectBinary(), which keeps NULL apart from an empty
        // text.
        if (m_nulls[c]) {
            put(-1, 0);
            return true;
        }
        if (m_kinds[c] == Kind::Text) return textCell(c);
        // Enough for the 330 characters of serverText() and the closing NUL.
        char* const at = room(400);
        char* end = at;
        if (m_kinds[c] == Kind::Double)
            end = serverText(number<double>(c), at);
        else if (m_kinds[c] == Kind::Signed)
            end = std::to_chars(at, at + 24, number<long long>(c)).ptr;
        else
            end = std::to_chars(at, at + 24, number<unsigned long long>(c)).ptr;
        *end = '\0';
        // The length leaves out the NUL but the next offset counts it: "12.5" at offset 0 has
        // length 4, and the next cell begins at 5.
        put(qint64(m_used), quint32(end - at));
        m_used += size_t(end - at) + 1;
        return true;
    }

    bool textCell(unsigned c) {
        // The library reports the full length of the value here, even when the buffer received a
        // part of it.
        const unsigned long len = m_lengths[c];
        char* const at = room(len + 1);
        // A value of 1024 bytes fits the 1025-byte buffer and is copied. One of 5000 bytes is
        // fetched again, whole, straight into its final place.
        if (len < m_buffers[c].size()) {
            std::memcpy(at, m_buffers[c].data(), len);
        } else {
            // A copy, so that the row's own bind goes on pointing at its buffer for the next
            // fetch.
            MYSQL_BIND whole = m_binds[c];
            whole.buffer = at;
            whole.buffer_length = len;
            if (mysql_stmt_fetch_column(m_st, &whole, c, 0) != 0) return false;
        }
        at[len] = '\0';
        put(qint64(m_used), quint32(len));
        m_used += len + 1;
        return true;
    }

    MYSQL_STMT* m_st;
    unsigned m_n;
    char* m_data = nullptr; // text's characters, m_room of them
    size_t m_room = 0;
    size_t m_used = 0; // characters of text written
    size_t m_cell = 0; // cells read
    std::vector<MYSQL_BIND> m_binds;
    std::vector<Kind> m_kinds;
    std::vector<std::array<unsigned char, 8>> m_numbers; // a double's or whole number's room
    std::vector<unsigned long> m_lengths;
    std::vector<my_bool> m_nulls, m_errors;
    std::vector<std::vector<char>> m_buffers;
};

} // namespace

QVariant convertRaw(FieldType type, const char* data, quint32 len) {
    // NULL gives an invalid QVariant whatever the type.
    if (!data) return QVariant();
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
        return textFromUtf8(data, qsizetype(len));
    case FieldType::Blob:
        return QByteArray(data, int(len));
    case FieldType::Float: {
        // The server's plain decimal text, read without the locale's look-ups
        // (rounded as strtod rounds); anything else goes to strtod.
        double v = 0;
        const auto [end, ec] = std::from_chars(data, data + len, v);
        // The number has to take up the whole cell; otherwise strtod reads it again. The strto and
        // atoi calls here need the NUL that follows each cell.
        if (ec == std::errc() && end == data + len) return v;
        return std::strtod(data, nullptr);
    }
    case FieldType::Integer:
    case FieldType::SmallInt: {
        qint64 v = 0;
        const auto [end, ec] = std::from_chars(data, data + len, v);
        // SmallInt and Integer both come out as qint64, so callers see one integer type.
        if (ec == std::errc() && end == data + len) return v;
        return qint64(std::strtoll(data, nullptr, 10));
    }
    case FieldType::LongWord:
        return qint64(std::strtoull(data, nullptr, 10));
    case FieldType::Boolean:
        return std::strtol(data, nullptr, 10) != 0;
    case FieldType::Date: {
        // The fields sit at 0, 5 and 8 of "2019-06-02". The server's "0000-00-00" is no valid date
        // and reads as NULL.
        if (len < 10) return QVariant();
        QDate d(std::atoi(data), std::atoi(data + 5), std::atoi(data + 8));
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case FieldType::DateTime: {
        // Nineteen characters hold the time to the second; fractions after them are cut off.
        QDateTime dt = QDateTime::fromString(QString::fromLatin1(data, int(len)).left(19),
                                             QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    }
    return QVariant();
}

Result::~Result() {
    // Set by select() alone: its rows point into the library's memory, which is released on the
    // database thread. A result of selectBinary() owns its texts itself.
    if (m_res) {
        MYSQL_RES* res = m_res;
        try {
            DbThread::instance().call([res] { mysql_free_result(res); });
        } catch (...) {
            // The server is gone with its memory.
        }
    }
}

int Result::columnIndex(const QString& name) const {
    // The first match wins when a join returns two columns of one name; -1 means there is none.
    for (size_t c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].name.compare(name, Qt::CaseInsensitive) == 0) return int(c);
    return -1;
}

std::vector<std::pair<qint64, size_t>> Result::rowsByInteger(int col) const {
    std::vector<std::pair<qint64, size_t>> out;
    out.reserve(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const char* v = m_rows[i][col];
        // NULL counts as 0. Sorting the pairs orders equal numbers by their row, so rows of one
        // key keep the order of the query.
        out.emplace_back(v ? qint64(std::strtoll(v, nullptr, 10)) : 0, i);
    }
    std::sort(out.begin(), out.end());
    return out;
}

QVariant Result::value(size_t row, int col) const {
    // Converted anew on each call, so a loop that needs a cell twice had better keep the value.
    return convertRaw(m_columns[col].type, raw(row, col), length(row, col));
}

QString Result::text(size_t row, int col) const {
    const char* data = raw(row, col);
    // Takes the cell as it was sent, without looking at the column type; NULL becomes a null
    // string.
    return data ? textFromUtf8(data, qsizetype(length(row, col))) : QString();
}

namespace {
template <typename T> T numberOfCell(const Result& r, size_t row, int col) {
    const char* data = r.raw(row, col);
    T v = 0;
    // NULL and text that does not begin with a number give 0. Reading stops at the first character
    // that does not fit, so "12.5" read as an integer gives 12.
    if (data && std::from_chars(data, data + r.length(row, col), v).ec != std::errc()) v = 0;
    return v;
}
} // namespace

double Result::number(size_t row, int col) const {
    return numberOfCell<double>(*this, row, col);
}

qint64 Result::integer(size_t row, int col) const {
    return numberOfCell<qint64>(*this, row, col);
}

Connection::Connection() = default;

Connection::~Connection() {
    // Closing goes through the database thread and may throw, which a destructor must not let out.
    try {
        close();
    } catch (...) {
    }
}

Connection& Connection::main() {
    // Never destroyed: it is closed with the server at the process's exit
    // (Server), never by a static destructor that could run after that.
    static Connection* const c = new Connection;
    return *c;
}

void Connection::check(int rc, const QString& sql) {
    if (rc == 0) return;
    // The library keeps the error of the last call on the connection, so check() has to follow the
    // failing call at once, on the database thread. Callers pass 1 when a call failed by returning
    // null.
    const unsigned code = mysql_errno(m_mysql);
    QString text = fromUtf8(mysql_error(m_mysql));
    Q_UNUSED(sql);
    throw serverError(text, code);
}

void Connection::openEmbedded(const QString& database, bool createIfMissing) {
    // An earlier connection of this object is closed after the server is up and before the new
    // handle is made.
    if (!Server::running()) Server::start();
    close();
    DbThread::instance().call([&] {
        MYSQL* m = mysql_init(nullptr);
        mysql_options(m, MYSQL_OPT_USE_EMBEDDED_CONNECTION, nullptr);
        mysql_options(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        if (!mysql_real_connect(m, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0)) {
            QString text = fromUtf8(mysql_error(m));
            // The handle is freed before the throw and m_mysql is still null, so a failed opening
            // leaves the object closed.
            mysql_close(m);
            throw DbError(text);
        }
        m_mysql = m;
    });
    if (database.isEmpty()) return;
    // This query already needs the open connection, which is why the database is not named while
    // connecting.
    if (createIfMissing && !databaseExists(database))
        exec(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(quoteIdent(database)));
    selectDatabase(database);
}

void Connection::openRemote(const QString& host, const QString& user, const QString& password,
                            const QString& database, unsigned port) {
    close();
    DbThread::instance().call([&] {
        MYSQL* m = mysql_init(nullptr);
        mysql_options(m, MYSQL_OPT_USE_REMOTE_CONNECTION, nullptr);
        mysql_options(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        // In seconds; without it an unreachable host could hold up the database thread much
        // longer.
        unsigned timeout = 5;
        mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
        if (!mysql_real_connect(m, host.toUtf8().constData(), user.toUtf8().constData(),
                                password.toUtf8().constData(), database.toUtf8().constData(), port, nullptr,
                                0)) {
            QString text = fromUtf8(mysql_error(m));
            mysql_close(m);
            throw DbError(text);
        }
        m_mysql = m;
    });
    // Set after the connection stands; after a failure the name stays empty from close().
    m_database = database;
}

void Connection::close() {
    if (!m_mysql) return;
    // The statements belong to this connection and are closed while it still exists. A second
    // close() returns at the check above.
    dropStatements();
    MYSQL* m = m_mysql;
    DbThread::instance().call([m] { mysql_close(m); });
    m_mysql = nullptr;
    m_database.clear();
    m_columnCache.clear();
}

void Connection::selectDatabase(const QString& name) {
    if (!m_mysql) throw DbError(QStringLiteral("Nincs adatbázis-kapcsolat."));
    // Prepared statements name the tables of the database they were made in.
    dropStatements();
    DbThread::instance().call([&] { check(mysql_select_db(m_mysql, name.toUtf8().constData()), QString()); });
    // Reached when the server accepted the change. The column cache is keyed by table name without
    // a database, so it must go along with the old one.
    m_database = name;
    m_columnCache.clear();
}

bool Connection::databaseExists(const QString& name) {
    auto r = select(
        QStringLiteral("SELECT SCHEMA_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?"), {name});
    return r->rowCount() > 0;
}

void Connection::exec(const QString& sql, const QVariantList& params) {
    if (!m_mysql) throw DbError(QStringLiteral("Nincs adatbázis-kapcsolat."));
    const QByteArray text = bind(sql, params).toUtf8();
    DbThread::instance().call([&] {
        check(mysql_real_query(m_mysql, text.constData(), text.size()), sql);
        // Read the counts before draining: the drain resets them.
        m_affected = mysql_affected_rows(m_mysql);
        m_insertId = mysql_insert_id(m_mysql);
        // A statement that returns rows counts those rows as affected.
        if (MYSQL_RES* r = mysql_store_result(m_mysql)) {
            m_affected = mysql_num_rows(r);
            mysql_free_result(r);
        }
        // The connection takes no new statement while results of the last one are waiting.
        while (mysql_next_result(m_mysql) == 0)
            if (MYSQL_RES* r = mysql_store_result(m_mysql)) mysql_free_result(r);
    });
}

void Connection::dropStatements() {
    if (m_statements.isEmpty()) return;
    const QList<MYSQL_STMT*> statements = m_statements.values();
    // Emptied before the closing, so that a throw from the database thread leaves no pointers to
    // closed statements behind.
    m_statements.clear();
    DbThread::instance().call([&] {
        for (MYSQL_STMT* st : statements)
            mysql_stmt_close(st);
    });
}

void Connection::execPrepared(const QString& sql, const QVariantList& params) {
    if (!m_mysql) throw DbError(QStringLiteral("Nincs adatbázis-kapcsolat."));
    // Parameter buffers, built on the caller's thread.
    const int n = params.size();
    // Sized once and not grown: each bind keeps the address of its neighbour in texts, ints or
    // reals.
    std::vector<MYSQL_BIND> binds(n);
    std::vector<QByteArray> texts(n);
    std::vector<long long> ints(n);
    std::vector<double> reals(n);
    for (int i = 0; i < n; ++i)
        bindParam(params.at(i), binds[i], texts[i], ints[i], reals[i]);
    // Statements are found by their exact SQL text. Callers gain from this when the text stays the
    // same and the values vary.
    MYSQL_STMT* st = m_statements.value(sql);
    const bool isNew = st == nullptr;
    // Asked for new texts alone, so the statement just found is not among those closed. The 65th
    // text empties the store and starts it again.
    if (isNew && m_statements.size() >= 64) dropStatements();
    const QByteArray text = isNew ? sql.toUtf8() : QByteArray();
    try {
        DbThread::instance().call([&] {
            if (!st) {
                st = mysql_stmt_init(m_mysql);
                // Without a statement the error is read from the connection.
                if (!st) check(1, sql);
                if (mysql_stmt_prepare(st, text.constData(), text.size()) != 0) {
                    const unsigned code = mysql_stmt_errno(st);
                    const QString error = fromUtf8(mysql_stmt_error(st));
                    mysql_stmt_close(st);
                    st = nullptr;
                    throw serverError(error, code);
                }
            }
            // Takes the message as arguments because closing the statement would destroy it.
            auto fail = [&](const QString& error, unsigned code) {
                mysql_stmt_close(st);
                st = nullptr;
                throw serverError(error, code);
            };
            // The library reads as many binds as the statement has parameters, so too few of them
            // would send it past the end of the vector.
            if (mysql_stmt_param_count(st) != static_cast<unsigned long>(n))
                fail(mysql_stmt_param_count(st) > static_cast<unsigned long>(n)
                         ? QStringLiteral("Hiányzó paraméter az SQL utasításban.")
                         : QStringLiteral("Fölös paraméter az SQL utasításban."),
                     0);
            if ((n > 0 && mysql_stmt_bind_param(st, binds.data()) != 0) || mysql_stmt_execute(st) != 0)
                fail(fromUtf8(mysql_stmt_error(st)), mysql_stmt_errno(st));
            m_affected = mysql_stmt_affected_rows(st);
            m_insertId = mysql_stmt_insert_id(st);
        });
    } catch (...) {
        // The failed statement was closed.
        if (!isNew) m_statements.remove(sql);
        throw;
    }
    // Stored after the first success, so a text that fails to prepare or run is not kept.
    if (isNew) m_statements.insert(sql, st);
}

ResultPtr Connection::select(const QString& sql, const QVariantList& params) {
    if (!m_mysql) throw DbError(QStringLiteral("Nincs adatbázis-kapcsolat."));
    const QByteArray text = bind(sql, params).toUtf8();
    auto result = std::make_shared<Result>();
    DbThread::instance().call([&] {
        check(mysql_real_query(m_mysql, text.constData(), text.size()), sql);
        MYSQL_RES* res = mysql_store_result(m_mysql);
        // No result is normal for a statement without rows: the Result then stays empty and has no
        // columns. When fields were announced, the null means that fetching failed.
        if (!res) {
            if (mysql_field_count(m_mysql) != 0) check(1, sql);
            m_affected = mysql_affected_rows(m_mysql);
            return;
        }
        // The Result owns the rows from here on; m_rows merely points into them.
        result->m_res = res;
        const unsigned n = mysql_num_fields(res);
        MYSQL_FIELD* fields = mysql_fetch_fields(res);
        result->m_columns = columnsOf(fields, n);
        const auto rows = mysql_num_rows(res);
        result->m_rows.reserve(rows);
        result->m_lengths.reserve(rows * n);
        while (MYSQL_ROW row = mysql_fetch_row(res)) {
            // These lengths describe the row just fetched and are overwritten by the next one, so
            // they are copied.
            unsigned long* lens = mysql_fetch_lengths(res);
            result->m_rows.push_back(row);
            for (unsigned i = 0; i < n; ++i)
                result->m_lengths.push_back(quint32(lens[i]));
        }
        m_affected = rows;
    });
    return result;
}

ResultPtr Connection::selectBinary(const QString& sql, const QVariantList& params) {
    if (!m_mysql) throw DbError(QStringLiteral("Nincs adatbázis-kapcsolat."));
    // The parameters are written into the text here too. The statement is prepared for its binary
    // result, in which doubles arrive as eight bytes instead of as text the server has to format.
    const QByteArray text = bind(sql, params).toUtf8();
    auto result = std::make_shared<Result>();
    DbThread::instance().call([&] {
        const std::unique_ptr<MYSQL_STMT, StatementClose> st(mysql_stmt_init(m_mysql));
        if (!st) check(1, sql);
        auto fail = [&] {
            throw serverError(fromUtf8(mysql_stmt_error(st.get())), mysql_stmt_errno(st.get()));
        };
        if (mysql_stmt_prepare(st.get(), text.constData(), text.size()) != 0 ||
            mysql_stmt_execute(st.get()) != 0)
            fail();
        const std::unique_ptr<MYSQL_RES, MetadataFree> meta(mysql_stmt_result_metadata(st.get()));
        if (!meta) {
            m_affected = mysql_stmt_affected_rows(st.get());
            return;
        }
        // The row count that BinaryCells asks for is known once the whole result has been stored
        // on the client.
        if (mysql_stmt_store_result(st.get()) != 0) fail();
        const unsigned n = mysql_num_fields(meta.get());
        const MYSQL_FIELD* fields = mysql_fetch_fields(meta.get());
        result->m_columns = columnsOf(fields, n);
        BinaryCells cells(st.get(), fields, n);
        if (!cells.bind()) fail();
        int read = 0;
        while ((read = cells.row()) > 0) {
        }
        // Tells the end of the rows (0) from a failed fetch (-1); both end the loop.
        if (read < 0) fail();
        result->m_text = cells.takeText();
        result->m_lengths = std::move(cells.lengths);
        // Taken after the text has reached its final owner, so the cell pointers remain valid as
        // long as the Result keeps it.
        char* const text = result->m_text.data();
        result->m_cells.reserve(cells.offsets.size());
        for (const qint64 at : cells.offsets)
            result->m_cells.push_back(at < 0 ? nullptr : text + at);
        const size_t rows = n ? result->m_cells.size() / n : 0;
        result->m_rows.reserve(rows);
        // Each row points at its first cell, so m_cells must be complete by now. With three
        // columns, six cells make two rows and row 1 starts at cell 3.
        for (size_t r = 0; r < rows; ++r)
            result->m_rows.push_back(result->m_cells.data() + r * n);
        m_affected = rows;
    });
    return result;
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params) {
    auto r = select(sql, params);
    // No row and a NULL value look alike to the caller: an invalid QVariant, which toLongLong()
    // turns into 0.
    if (r->rowCount() == 0 || r->columns().empty()) return QVariant();
    return r->value(0, 0);
}

QStringList Connection::tables() {
    QStringList out;
    auto r = select(QStringLiteral("SHOW TABLES"));
    for (size_t i = 0; i < r->rowCount(); ++i)
        out << r->value(i, 0).toString();
    return out;
}

bool Connection::tableExists(const QString& table) {
    auto r = select(QStringLiteral("SELECT 1 FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                                   "AND TABLE_NAME = ?"),
                    {table.toLower()});
    return r->rowCount() > 0;
}

const std::vector<ColumnInfo>& Connection::columns(const QString& table) {
    const QString key = table.toLower();
    auto it = m_columnCache.find(key);
    if (it != m_columnCache.end()) return *it;
    // Reads no rows; the fields of the empty result describe the columns.
    auto r = select(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(quoteIdent(key)));
    std::vector<ColumnInfo> cols = r->columns();
    // The reference leads into the cache, so it must not be used after selectDatabase(),
    // invalidateColumns() or close().
    return *m_columnCache.insert(key, std::move(cols));
}

void Connection::invalidateColumns(const QString& table) {
    // Kept statements were prepared against the old shape of the table. An empty name forgets the
    // columns of all tables.
    dropStatements();
    if (table.isEmpty())
        m_columnCache.clear();
    else
        m_columnCache.remove(table.toLower());
}

QString Connection::quoteIdent(const QString& name) {
    QString n = name;
    // A backtick inside a name is doubled, so it cannot end the quoted name early.
    n.replace('`', QStringLiteral("``"));
    return '`' + n + '`';
}

void Connection::insertLiteralRows(const QString& table, const QStringList& columns, const QStringList& rows,
                                   int rowsPerStatement) {
    QStringList quoted;
    for (const QString& c : columns)
        quoted << quoteIdent(c);
    const QString head =
        QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(quoteIdent(table), quoted.join(QLatin1Char(',')));
    // At least one row per statement, or the loop would not advance. 250 rows at 100 each go out
    // as 100, 100 and 50. Each row comes as finished text in parentheses; exec() gets no
    // parameters, so a question mark inside it stays as it is.
    const int slice = std::max(1, rowsPerStatement);
    for (int from = 0; from < rows.size(); from += slice)
        exec(head + rows.mid(from, slice).join(QLatin1Char(',')));
}

void Connection::insertPreparedRows(const QString& table, const QStringList& columns,
                                    const QVariantList& values, qsizetype mostRows) {
    const qsizetype width = columns.size();
    if (width == 0) return;
    const QString head =
        QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(quoteIdent(table), columns.join(QLatin1Char(',')));
    const QString tuple = rowPlaceholders(width);
    // The values lie row after row in one flat list: row r begins at r · width.
    const qsizetype rows = values.size() / width;
    qsizetype start = 0;
    // Halving the batch keeps the number of different SQL texts small, so execPrepared() can reuse
    // its statements. 100 rows with mostRows 64 go out as 64, 32 and 4; the last size is always 1,
    // so no row remains.
    for (qsizetype n = mostRows; n > 0; n /= 2) {
        if (rows - start < n) continue;
        const QString sql = head + QStringList(n, tuple).join(QLatin1Char(','));
        for (; rows - start >= n; start += n)
            execPrepared(sql, values.mid(start * width, n * width));
    }
}

QString Connection::placeholders(qsizetype n) {
    // Three give "?, ?, ?, " less its last two characters. None gives an empty text, so IN (%1)
    // needs at least one value.
    return n <= 0 ? QString() : QStringLiteral("?, ").repeated(n).chopped(2);
}

QString Connection::rowPlaceholders(qsizetype n) {
    return QLatin1Char('(') + placeholders(n) + QLatin1Char(')');
}

QString Connection::statisticsOnly(const QString& select) {
    // With this limit the planner estimates a long IN list from the index statistics instead of
    // probing the index for each value. It applies to this one statement.
    return QStringLiteral("SET STATEMENT eq_range_index_dive_limit = 1 FOR ") + select;
}

QString Connection::likeEscaped(const QString& text) {
    QString out = text;
    // The backslash goes first, or the ones added for % and _ would be doubled as well. "5%_a"
    // becomes "5\%\_a".
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    out.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    out.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return out;
}

QString Connection::quote(const QVariant& v) const {
    if (!v.isValid() || v.isNull()) return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return v.toString();
    case QMetaType::Double:
    case QMetaType::Float: {
        double d = v.toDouble();
        if (!std::isfinite(d)) return QStringLiteral("0");
        // Seventeen digits bring back the same double when the server reads the text.
        return QString::number(d, 'g', 17);
    }
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        // The fixed pattern below has room for exactly four digits of the year.
        if (d.year() < 1000 || d.year() > 9999) return '\'' + d.toString(QStringLiteral("yyyy-MM-dd")) + '\'';
        // Written by hand: the format string is parsed anew on every call, and
        // a posting quotes a date on each of thousands of lines.
        char text[] = "'0000-00-00'";
        auto digits = [&](int at, int n, int width) {
            for (int i = at + width - 1; i >= at; --i, n /= 10)
                text[i] = char('0' + n % 10);
        };
        // Counting from the opening quote at 0, the year starts at 1, the month at 6 and the day
        // at 9. Each is filled from the right, so June becomes 06.
        digits(1, d.year(), 4);
        digits(6, d.month(), 2);
        digits(9, d.day(), 2);
        return QString::fromLatin1(text, 12);
    }
    case QMetaType::QDateTime:
        return '\'' + v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + '\'';
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        // Hexadecimal needs no escaping and passes through the statement text, which is UTF-8,
        // unchanged.
        return b.isEmpty() ? QStringLiteral("''")
                           : QStringLiteral("X'") + QString::fromLatin1(b.toHex()) + '\'';
    }
    default: {
        // Backslash escapes are valid while the server accepts them. In the other mode the
        // library's function below does the quoting, as it knows the connection's state.
        if (m_mysql && !(m_mysql->server_status & SERVER_STATUS_NO_BACKSLASH_ESCAPES)) {
            // What mysql_real_escape_string does to UTF-8, done on the text itself:
            // a long text (a posting's journal) is not converted there and back.
            const QString s = v.toString();
            QString out;
            out.reserve(s.size() + s.size() / 8 + 2);
            out += QLatin1Char('\'');
            qsizetype from = 0; // the start of the run not yet copied
            for (qsizetype i = 0; i < s.size(); ++i) {
                const char16_t c = s.at(i).unicode();
                const char* escaped = c == 0      ? "\\0"
                                      : c == '\n' ? "\\n"
                                      : c == '\r' ? "\\r"
                                      : c == '\\' ? "\\\\"
                                      : c == '\'' ? "\\'"
                                      : c == '"'  ? "\\\""
                                      : c == 0x1a ? "\\Z"
                                                  : nullptr;
                if (!escaped) continue;
                // Copies the unchanged run before the character, then its escape: "it's" is built
                // from "it", an escaped quote and "s".
                out.append(QStringView(s).sliced(from, i - from));
                out += QLatin1String(escaped);
                from = i + 1;
            }
            out.append(QStringView(s).sliced(from));
            out += QLatin1Char('\'');
            return out;
        }
        const QByteArray s = v.toString().toUtf8();
        // Room for the worst case, each byte escaped into two, and the closing NUL the library
        // writes.
        QByteArray out(s.size() * 2 + 1, Qt::Uninitialized);
        unsigned long n;
        if (m_mysql)
            n = mysql_real_escape_string(m_mysql, out.data(), s.constData(), s.size());
        else
            n = mysql_escape_string(out.data(), s.constData(), s.size());
        out.truncate(int(n));
        return '\'' + QString::fromUtf8(out) + '\'';
    }
    }
}

QString Connection::bind(const QString& sql, const QVariantList& params) const {
    // Without parameters the text is not looked through, so question marks in it reach the server
    // as they are.
    if (params.isEmpty()) return sql;
    QString out;
    out.reserve(sql.size() + params.size() * 8);
    int next = 0;
    QChar quoteChar;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        // Inside quotes a question mark is plain text: of "a = '?' AND b = ?" the second one takes
        // the parameter. A doubled quote closes and reopens at once, which gives the same outcome.
        if (!quoteChar.isNull()) {
            out += c;
            // The character after a backslash is copied unseen, so an escaped quote does not end
            // the quoted text.
            if (c == '\\' && i + 1 < sql.size()) {
                out += sql.at(++i);
            } else if (c == quoteChar) {
                quoteChar = QChar();
            }
            continue;
        }
        if (c == '\'' || c == '"' || c == '`') {
            quoteChar = c;
            out += c;
        } else if (c == '?') {
            if (next >= params.size()) throw DbError(QStringLiteral("Hiányzó paraméter az SQL utasításban."));
            // The value goes straight to the output and is not scanned again, so a question mark
            // inside it takes no parameter.
            out += quote(params.at(next++));
        } else {
            out += c;
        }
    }
    // Parameters left over are refused just as missing ones are, so a list that does not match the
    // text is not sent.
    if (next != params.size()) throw DbError(QStringLiteral("Fölös paraméter az SQL utasításban."));
    return out;
}

} // namespace db
