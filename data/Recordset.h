#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <memory>

#include "data/DbError.h"

namespace zendor::data {

class Database;
class Session;

// How a record set is opened (Database::openRecordset).
enum class RecordsetMode {
    // The rows the statement selects are read at open and at every requery.
    ReadRows,
    // For adding rows only: no row is read, so a window that only appends
    // does not pay for a full table. The set opens empty (recordCount() 0, BOF
    // and EOF); rows written with addNew() and update() are appended to it as
    // usual. The statement must give an updatable set, else the open fails.
    AppendOnly,
};

// A record set: the rows a SELECT statement gives, held in memory in the
// statement's order, with a current row. Every call that fails throws DbError.
//
// Position: -1 is before the first row (BOF), rowCount() is after the last (EOF).
// A set is updatable when the engine's own description of the result shows
// a plain select from one table: every column of the result comes straight
// from that one table (aliases allowed), column 0 is its key, and the
// statement reads no other table and holds no other select (no join,
// subquery, view or compound). "select * from TABLE [alias] [where ...]
// [order by ...]" is the usual form. Edits and new rows are written back
// with parameterised statements. Other statements give read-only sets.
//
// No lost update: an edit or a deletion is written only to the row as it
// was read, every field compared (Null to Null, texts byte for byte). When
// another program changed or deleted the row since, nothing is written and
// the write is refused (errc::kRowChanged); requery() reads the row again.
// An edit may compare only the columns it writes (setUpdateCompares).
class Recordset {
  public:
    // What an edit's update compares of the row as it was read: every
    // field, or the key and the fields set since edit() alone, so that a
    // change another program made to a column the caller never writes (a
    // stock the ledger moves) does not refuse the write, while one to a
    // column it writes, or the row's deletion, still does. A deletion
    // always compares every field.
    enum class Compare { EveryField, WrittenFields };
    void setUpdateCompares(Compare what);

    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // The number of rows in the set. (Rows are read at open, so the total is
    // known at once; callers that move last and first before reading it get
    // the same number.) An append-only set counts the rows added through it.
    int recordCount() const;
    bool bof() const;
    bool eof() const;
    bool isUpdatable() const;
    // The table that edits and new rows are written to; empty when read-only.
    QString tableName() const;

    // On an empty set moveFirst and moveLast do nothing and raise nothing.
    void moveFirst();
    void moveLast();
    void moveNext();        // throws at EOF
    void movePrevious();    // throws at BOF
    void move(int offset);  // from the current row; past either end gives EOF/BOF

    int fieldCount() const;
    QString fieldName(int pos) const;
    // Value of the current row (or of the edit buffer while editing); a null
    // QVariant is the database Null.
    QVariant field(int pos) const;
    // Only between edit()/addNew() and update().
    void setField(int pos, const QVariant& value);

    // criteria: "<column> =<integer>" (blanks around "=" allowed). Searches
    // from the first row; on success that row becomes current, otherwise the
    // position is unchanged and noMatch() is true.
    void findFirst(const QString& criteria);
    bool noMatch() const;

    void addNew();
    void edit();
    // Writes the edit buffer: an UPDATE of the fields set since edit(), or an
    // INSERT after addNew(), whose row is appended to the set. The current
    // row stays where it was before addNew(). On failure the buffer is kept.
    // Afterwards the set holds the row as stored.
    void update();
    void cancelUpdate();
    // Deletes the current row from the table and the set; afterwards there is
    // no current row until the next move.
    void deleteCurrent();
    // Runs the statement again with the same parameters; the current row is
    // the first (or BOF/EOF). An append-only set is empty again.
    void requery();
    void close();
    bool isOpen() const;

    // Up to n rows from the current one, as [field][row]; the current row
    // moves past the rows read.
    QVector<QVector<QVariant>> getRows(int n);
    // The same rows as texts, as [row][field]: Null as an empty text, an
    // integer in decimal, a text as stored, and any other value (a number
    // with decimals, a blob) as OTHER gives it. Equal texts of a column of
    // a few repeated values share one string.
    using ValueText = QString (*)(const QVariant&);
    QVector<QStringList> getRowTexts(int n, ValueText other);

  private:
    friend class Database;
    Recordset(std::shared_ptr<Session> session, QString sql, QVariantList params,
              RecordsetMode mode);
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace zendor::data
