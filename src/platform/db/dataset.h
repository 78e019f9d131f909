#pragma once
// The cursor layer. A DataSet holds its rows in memory in the current order,
// narrowed by a filter expression and a per-row filter callback; it moves a
// cursor over them, edits, appends, inserts, posts and deletes. Table, Query
// and MemTable differ only in where rows come from and where posts go.
#include "platform/db/connection.h"
#include "platform/db/dberror.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <climits>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace db {

class DataSet;
class FilterExpr;
class FastFilter;

enum class DataSetState { Inactive, Browse, Edit, Insert };
enum class FieldKind { Data, Calculated, Lookup };
// Default: numbers right, everything else left.
enum class FieldAlignment { Default, Left, Right, Center };

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0; // characters of a text field; 0 = no limit
    FieldKind kind = FieldKind::Data;
    // Display metadata for grids and data-aware controls.
    QString displayLabel;
    int displayWidth = 0;
    bool visible = true;
    bool readOnly = false;
    QString displayFormat;
    QString editFormat;
    QString booleanTexts; // "Igen;Nem"
    // Lookup fields: this dataset's key fields, the lookup dataset's key
    // fields and its result field; matched on the whole key.
    QString keyFields;
    DataSet* lookupDataSet = nullptr;
    QString lookupKeyFields;
    QString lookupResultField;
    bool autoIncrement = false;
    bool required = false;
    FieldAlignment alignment = FieldAlignment::Default;

    // Type classes that filters, summaries and grids tell apart.
    bool isText() const { return type == FieldType::String || type == FieldType::Memo; }
    bool isNumber() const {
        return type == FieldType::Float || type == FieldType::Integer || type == FieldType::SmallInt ||
               type == FieldType::LongWord;
    }
    bool isDateTime() const { return type == FieldType::Date || type == FieldType::DateTime; }
    bool isMemo() const { return type == FieldType::Memo; }
    bool isBlob() const { return type == FieldType::Blob; }
    // One value of a plain type (neither memo nor blob).
    bool isSimple() const { return !isMemo() && !isBlob(); }
    // Written between quotes in filter texts.
    bool isQuoted() const { return isText() || isDateTime() || isBlob(); }
    FieldAlignment effectiveAlignment() const {
        if (alignment != FieldAlignment::Default) return alignment;
        return isNumber() ? FieldAlignment::Right : FieldAlignment::Left;
    }
};

// Text of a value of a field as Field::asString gives it; as displayText gives it.
QString fieldValueText(const FieldDef& def, const QVariant& v);
QString fieldDisplayText(const FieldDef& def, const QVariant& v);

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;
};
// The shared look-up options: case-insensitive prefix match.
inline constexpr LocateOptions kPrefixLookup{true, true};

// Handle of one field of a dataset; reads and writes the current row.
class Field {
  public:
    Field() = default;
    Field(DataSet* ds, int index) : m_ds(ds), m_index(index) {}
    bool isValid() const { return m_ds != nullptr; }
    int index() const { return m_index; }
    DataSet* dataSet() const { return m_ds; }
    const FieldDef& def() const;
    FieldDef& def();
    const QString& name() const { return def().name; }
    FieldType type() const { return def().type; }
    int size() const { return def().size; }

    QVariant value() const;
    void setValue(const QVariant& v) const;
    bool isNull() const;
    void clear() const { setValue(QVariant()); }

    // Text of the value: numbers with "," decimals, dates "yyyy.MM.dd.",
    // Booleans "True"/"False"; NULL gives "".
    QString asString() const;
    void setAsString(const QString& s) const;
    double asFloat() const; // NULL reads 0
    void setAsFloat(double v) const { setValue(v); }
    qint64 asInteger() const; // NULL reads 0
    void setAsInteger(qint64 v) const { setValue(v); }
    bool asBoolean() const; // NULL reads false
    void setAsBoolean(bool v) const { setValue(v); }
    QDate asDate() const; // NULL reads day 0 (1899-12-30)
    void setAsDate(const QDate& d) const { setValue(d.isValid() ? QVariant(d) : QVariant()); }
    // Display text: the display format, or the plain text.
    QString displayText() const;

  private:
    DataSet* m_ds = nullptr;
    int m_index = -1;
};

class DataSet : public QObject {
    Q_OBJECT
  public:
    explicit DataSet(QObject* parent = nullptr);
    ~DataSet() override;

    // --- opening
    void open();
    void close();
    void setActive(bool on) { on ? open() : close(); }
    bool isActive() const { return m_state != DataSetState::Inactive; }
    // Re-reads the rows, keeping the cursor on the same row where it still exists.
    virtual void refresh();
    DataSetState state() const { return m_state; }
    bool isEditing() const { return m_state == DataSetState::Edit || m_state == DataSetState::Insert; }

    // --- fields
    int fieldCount() const { return int(m_fields.size()); }
    const std::vector<FieldDef>& fieldDefs() const { return m_fields; }
    int fieldIndex(const QString& name) const; // -1 when absent; any case
    Field field(const QString& name);          // throws DbError when absent
    Field field(int index) { return Field(this, index); }
    Field operator[](const QString& name) { return field(name); }
    Field findField(const QString& name); // invalid handle when absent
    void addCalcField(const QString& name, FieldType type, int size = 0);
    void addLookupField(const QString& name, FieldType type, int size, const QString& keyFields,
                        DataSet* lookupDataSet, const QString& lookupKeyFields, const QString& resultField);

    // --- navigation
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const { return m_view.empty(); }
    int recordCount() const { return int(m_view.size()); }
    int recNo() const { return m_view.empty() ? 0 : m_cur + 1; } // 1-based
    void setRecNo(int recNo);
    // Identity of the current row for returning to it later (valid until the
    // rows are re-read).
    quint64 bookmark() const;
    bool gotoBookmark(quint64 bookmark);
    // Identity of a row that survives refresh, filter and order: its id where
    // the dataset has an id field and the row holds one, else minus its serial
    // (which lasts until the rows are re-read). 0 = no row.
    qint64 recordId() const;
    qint64 rowRecordId(int row) const;
    int rowOfRecordId(qint64 id) const; // view position, -1 when not in the view
    bool gotoRecordId(qint64 id);       // moves (and scrolls) like gotoBookmark

    // --- order
    // ";"-separated field list, any case, blanks allowed; empty = stored order.
    void setIndexFieldNames(const QString& fields);
    // The same with a descending flag per listed field (missing flags: ascending).
    void setIndexFieldNames(const QString& fields, const std::vector<bool>& descending);
    QString indexFieldNames() const { return m_indexFieldNames; }
    const std::vector<bool>& indexDescending() const { return m_indexDesc; }

    // --- filtering
    void setFilter(const QString& expression); // throws DbError on a bad text; old state kept
    QString filter() const { return m_filterText; }
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }
    void setFilterCaseInsensitive(bool on);
    // Called for each row while filtered; reads the row through the fields.
    // An exception inside keeps the row.
    std::function<bool(DataSet&)> onFilterRecord;
    // Re-applies the filter after the globals a callback reads have changed.
    void refilter();
    // The rows the filter hides that the master link lets through, as stored
    // positions for storedValue; valid until the rows change.
    std::vector<int> filteredOutRows() const;
    QVariant storedValue(int stored, int field) const;

    // --- searching
    // Moves to the first row in the current order whose fields match; a miss
    // returns false and leaves the cursor.
    bool locate(const QString& fields, const QVariantList& values, LocateOptions options = {});
    bool locate(const QString& field, const QVariant& value, LocateOptions options = {}) {
        return locate(field, QVariantList{value}, options);
    }
    // Whole key, ignoring case and trailing blanks (keys of postings and writers).
    bool locateExact(const QString& fields, const QVariantList& values) {
        return locate(fields, values, LocateOptions{true, false});
    }
    bool locateExact(const QString& field, const QVariant& value) {
        return locate(field, QVariantList{value}, LocateOptions{true, false});
    }
    // Value of resultField of the first row matching the whole key, without moving.
    QVariant lookup(const QString& keyFields, const QVariantList& values, const QString& resultField);
    // Moves to the first row whose index fields are >= values (nearest match).
    void findNearest(const QVariantList& values);

    // --- editing
    // Edit of an empty dataset inserts a row (the data-aware controls' rule).
    // Off for a table whose rows are made elsewhere: edit then refuses, and
    // its bound controls stay read-only while it is empty.
    void setEditInsertsWhenEmpty(bool on) { m_editInsertsWhenEmpty = on; }
    bool editInsertsWhenEmpty() const { return m_editInsertsWhenEmpty; }
    void edit();
    void append();
    void insert();
    void post();
    void cancel();
    void deleteRecord();
    // Posts a pending edit (as a scroll would).
    void checkBrowseMode();
    // Controls that hold typed input not yet in the row (a half-typed date)
    // check it before every post; a check throws DbError to stop the post.
    void addPostCheck(const QObject* owner, std::function<void()> check);
    void removePostChecks(const QObject* owner);
    bool modified() const { return m_modified; }
    // A text longer than its column is refused by post (naming the column and
    // its width) instead of being cut to the width.
    void setLongTextsRefused(bool on) { m_refuseLongTexts = on; }
    bool longTextsRefused() const { return m_refuseLongTexts; }
    // Calculated fields of a row computed when one of them is first read
    // rather than for every row as the rows come: for a calculation that
    // reads its own row alone and no lookup fields.
    void setCalcOnRead(bool on) { m_calcOnRead = on; }

    // --- controls
    void disableControls() { ++m_disableCount; }
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // --- events
    std::function<void(DataSet&)> beforePost, afterPost, beforeEdit, afterEdit, beforeInsert, afterInsert,
        onNewRecord, beforeDelete, afterDelete, afterScroll, afterOpen, beforeClose, afterCancel,
        onCalcFields;
    // The current row or the rows changed (fires with the signals, so not
    // while controls are disabled).
    std::function<void(DataSet&)> onDataChange;
    // A walk over the rows sets afterScroll and onDataChange aside for a
    // reason (numbers chosen by the caller) and puts them back for the same
    // reason; they fire again when no reason is left. Nothing is replayed.
    void setHooksAside(int reason) { m_hooksAside.push_back(reason); }
    bool putHooksBack(int reason); // false when that reason set nothing aside
    bool hooksAside() const { return !m_hooksAside.empty(); }

    // --- value access (used by Field and by models)
    QVariant value(int field) const;
    void setValue(int field, const QVariant& v);
    QVariant rowValue(int row, int field) const; // row = position in the current view
    QString rowText(int row, int field) const;
    // Runs f with the fields reading the row at that view position; the
    // cursor does not move and no hook fires (writes to data fields throw).
    void readRow(int row, const std::function<void()>& f) const;

    // Master-detail: this dataset shows the rows whose detailFields equal the
    // master's current masterFields; follows the master's scrolling.
    void setMasterSource(DataSet* master, const QString& masterFields,
                         const QString& detailFields = QString());
    DataSet* masterSource() const { return m_master; }

  signals:
    void dataChanged();    // rows or values changed
    void currentChanged(); // the cursor moved
    void stateChanged();
    void fieldChanged(int field);

  protected:
    struct Row {
        const Result* block = nullptr; // raw server row, or null when owned
        size_t blockRow = 0;
        std::unique_ptr<QVariant[]> own;  // materialised values (data fields)
        std::unique_ptr<QVariant[]> calc; // calculated and lookup fields
        std::vector<QVariant> key;        // sort key of the current order
        quint64 serial = 0;               // bookmark; stored order
    };
    struct PendingRow {
        Row* row = nullptr;
        bool isNew = false;
        std::unique_ptr<QVariant[]> backup; // values before edit
        std::vector<bool> changed;
    };

    // Subclass hooks.
    virtual void doOpen() = 0;              // fills fields and rows
    virtual void doInsertRow(Row& row) = 0; // persists a new row; may set values (id)
    virtual void doUpdateRow(Row& row, const std::vector<bool>& changed) = 0;
    virtual void doDeleteRow(Row& row) = 0;
    virtual void doClose() {}
    virtual void masterChanged(); // default: client-side narrowing
    void resolveMasterLink();     // reads the master's current key values

    // Helpers for subclasses.
    // Writes a row of the data fields to a table by its id column (idField);
    // a new row without an id takes the one the server gives.
    void insertInto(Connection& conn, const QString& table, int idField, Row& row);
    void updateIn(Connection& conn, const QString& table, int idField, Row& row,
                  const std::vector<bool>& changed);
    void deleteFrom(Connection& conn, const QString& table, int idField, Row& row);
    void setFieldDefs(std::vector<FieldDef> defs);
    // Data fields from `field` on are read for the rows of a fetched block
    // only when asked for (laterRaw); rows the dataset owns hold them. The
    // field list resets it.
    void setReadLaterFrom(int field) { m_laterFrom = field; }
    int readLaterFrom() const { return m_laterFrom; }
    // The raw value of a field read later for a block row; null for NULL.
    virtual const char* laterRaw(const Row& r, int field, quint32& len) const;
    // The row at a position of the view; null outside it.
    const Row* viewRow(int row) const {
        return row >= 0 && row < int(m_view.size()) ? m_view[size_t(row)] : nullptr;
    }
    void clearRows();
    void addBlock(ResultPtr block); // rows of a fetched result, data fields in order
    Row& addOwnedRow(std::unique_ptr<QVariant[]> values);
    int dataFieldCount() const { return m_dataFields; }
    QVariant rowData(const Row& r, int field) const;
    void setRowData(Row& r, int field, const QVariant& v);
    void rebuildView(bool keepPosition = true);
    void recalcAll(); // calculated and lookup fields of every row
    bool passesMaster(const Row& r) const;
    QStringList splitFields(const QString& list) const;
    std::vector<int> resolveFields(const QString& list) const;
    void checkActive() const;
    quint64 nextSerial() { return ++m_serialCounter; }
    // The field list changed: forgets what was looked up by name.
    void fieldsChanged();

    std::vector<FieldDef> m_fields;
    int m_dataFields = 0;
    // Field positions by name as asked, and of ";"-separated lists.
    mutable QHash<QString, int> m_nameCache;
    mutable QHash<QString, std::vector<int>> m_fieldListCache;
    // The UPDATE text of each set of changed fields, by table.
    QHash<QString, QString> m_updateSql;
    std::vector<std::unique_ptr<Row>> m_rows; // stored order
    std::vector<ResultPtr> m_blocks;
    DataSet* m_master = nullptr;
    std::vector<int> m_masterFieldIdx; // in the master
    QString m_masterFields, m_detailFields;
    std::vector<int> m_detailFieldIdx; // here
    QVariantList m_masterValues;
    QMetaObject::Connection m_masterConn, m_masterDestroyed;

  private:
    friend class Field;
    struct LocateIndex {
        std::vector<std::pair<QString, int>> entries; // folded text, view position
    };
    Row* current() const;
    Row* activeRow() const; // row being calculated, else current
    const char* blockRaw(const Row& r, int field, quint32& len) const;
    void computeKey(Row& r) const;
    bool keyLess(const Row* a, const Row* b) const;
    bool passesFilter(Row& r);
    void calcRow(Row& r);
    void placeRow(Row* r, bool wasNew); // moves a posted row to its place in the view
    // Builds the view anew with the cursor on its first row (a new filter or master row).
    void viewFromFirst();
    void scrolled();
    void setState(DataSetState s);
    void invalidateIndexes() { m_locateIndexes.clear(); }
    const LocateIndex& locateIndex(int field, bool caseInsensitive);
    bool rowMatches(const Row& r, const std::vector<int>& fields, const QVariantList& values,
                    LocateOptions o) const;
    int findRow(const std::vector<int>& fields, const QVariantList& values, LocateOptions options);
    bool gotoBookmarkQuiet(quint64 mark);
    void startInsert(bool atEnd);
    QVariantList currentMasterValues();
    void emitData();
    void dataChangeHook();
    std::shared_ptr<FilterExpr> parseFilter(const QString& text) const;
    int idField() const { return m_dataFields > 0 ? fieldIndex(QStringLiteral("id")) : -1; }
    qint64 identityOf(const Row& r, int idField) const;

    QString m_indexFieldNames;
    std::vector<int> m_indexFields;
    std::vector<bool> m_indexDesc; // per entry of m_indexFields; empty: all ascending
    QString m_filterText;
    std::shared_ptr<FilterExpr> m_filterExpr;
    bool m_filtered = false;
    bool m_filterCaseInsensitive = false;
    std::vector<Row*> m_view;
    int m_cur = 0;
    bool m_eof = true, m_bof = true;
    DataSetState m_state = DataSetState::Inactive;
    PendingRow m_pending;
    bool m_modified = false;
    bool m_refuseLongTexts = false;
    bool m_calcOnRead = false;
    int m_laterFrom = INT_MAX;
    bool m_editInsertsWhenEmpty = true;
    int m_disableCount = 0;
    bool m_pendingScrollSignal = false;
    Row* m_calcRow = nullptr;
    bool m_inCalc = false;
    quint64 m_serialCounter = 0;
    std::unordered_map<int, LocateIndex> m_locateIndexes;
    std::vector<std::pair<const QObject*, std::function<void()>>> m_postChecks;
    std::vector<int> m_hooksAside;
    // The expression's fast path (compiled for m_fastSource) and a per-row
    // cache of field values for the usual evaluation.
    std::unique_ptr<FastFilter> m_fast;
    std::shared_ptr<const FilterExpr> m_fastSource;
    // Sorted keys of a date or number field over the stored rows, for the
    // filter's range; rebuilt when the rows or their values changed.
    struct RangeIndex {
        quint64 version = 0;
        std::vector<std::pair<double, int>> keys; // key, stored position
        std::vector<int> unsure;                  // rows always evaluated
    };
    std::unordered_map<int, RangeIndex> m_rangeIndexes;
    quint64 m_rowsVersion = 1;
    void rowsChanged() { ++m_rowsVersion; }
    bool filterCandidates(std::vector<int>& out);
    std::vector<QVariant> m_evalValues;
    std::vector<quint32> m_evalStamp;
    quint32 m_evalRow = 0;
};

} // namespace db
