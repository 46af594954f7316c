#pragma once

// The rows of a record set, packed, as every store steps its results into
// them. Engine-neutral: a store appends each row cell by cell.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace zendor::data::engine {

// The last few distinct texts of one column with their UTF-8 bytes (which
// stay where they are in the packed rows while a read lasts): a column of a
// few repeated texts (units) then makes each string once. A column whose
// texts keep differing stops looking after its first misses.
class TextCache {
  public:
    QString text(const char* bytes, qint32 size) {
        if (!m_off) {
            for (Entry& e : m_entries) {
                if (e.size == size && std::memcmp(e.bytes, bytes, size) == 0) {
                    return e.text;
                }
            }
        }
        QString t = QString::fromUtf8(bytes, size);
        if (!m_off) {
            if (m_entries.size() < kEntries) {
                m_entries.push_back({bytes, size, t});
            } else {
                m_off = true;
                m_entries.clear();
            }
        }
        return t;
    }

  private:
    static constexpr std::size_t kEntries = 8;
    struct Entry {
        const char* bytes;
        qint32 size;
        QString text;
    };
    std::vector<Entry> m_entries;
    bool m_off = false;
};

// The rows of a set, packed: every row one run of cells in blocks of bytes
// that never move, each cell a type byte and its value (a number in as few
// bytes as hold it exactly, a length and the UTF-8 bytes for a text). A row written again is stored
// anew; a deleted row only leaves the index. Tens of thousands of rows then
// cost about their stored size, not a QVariant a field, and growing the set
// never copies what it holds.
class RowStore {
  public:
    int size() const { return static_cast<int>(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    void clear() {
        m_rows.clear();
        m_blocks.clear();
        m_used = m_capacity = 0;
    }
    void removeAt(int row) { m_rows.erase(m_rows.begin() + row); }

    // A row as a store steps it: beginRow(), one add for each field in
    // order, endRow(), which appends it.
    void beginRow() { m_arena.clear(); }
    void addNull() { m_arena.push_back(kNull); }
    void addInteger(qint64 n) { putInteger(n); }
    void addReal(double d) { putReal(d); }
    void addText(const void* utf8, int size) { putBytes(kText, utf8, size); }
    void addBlob(const void* data, int size) { putBytes(kBlob, data, size); }
    void endRow() {
        store(-1);
        if (m_full && size() >= m_batch) {
            m_full(*this);
            clear();
        }
    }
    // While set, every BATCH rows appended are handed to FULL and then
    // dropped, so that a read of any length holds one batch at a time.
    void onFull(int batch, std::function<void(RowStore&)> full) {
        m_batch = batch;
        m_full = std::move(full);
    }
    // True while rows are handed on in batches (onFull).
    bool batched() const { return static_cast<bool>(m_full); }
    // Puts the rows from FROM on in the order of their first field, an
    // integer in every row; rows already in that order cost one pass.
    void orderByFirstInteger(int from) {
        const auto before = [](const char* a, const char* b) { return integer(a) < integer(b); };
        const auto first = m_rows.begin() + from;
        if (!std::is_sorted(first, m_rows.end(), before)) {
            std::stable_sort(first, m_rows.end(), before);
        }
    }
    // Puts the last row in place of row AT (AT < size() - 1).
    void moveLastTo(int at) {
        m_rows[at] = m_rows.back();
        m_rows.pop_back();
    }
    // Appends VALUES as a row, or puts them in place of row AT.
    void put(const QVariantList& values, int at = -1) {
        m_arena.clear();
        for (const QVariant& v : values) {
            if (v.isNull()) {
                m_arena.push_back(kNull);
                continue;
            }
            switch (v.typeId()) {
                case QMetaType::Int:
                case QMetaType::UInt:
                case QMetaType::LongLong:
                case QMetaType::ULongLong:
                case QMetaType::Bool:
                case QMetaType::Short:
                case QMetaType::UShort:
                    putInteger(v.toLongLong());
                    break;
                case QMetaType::Double:
                case QMetaType::Float:
                    putReal(v.toDouble());
                    break;
                case QMetaType::QByteArray: {
                    const QByteArray b = v.toByteArray();
                    putBytes(kBlob, b.constData(), static_cast<int>(b.size()));
                    break;
                }
                default: {
                    const QByteArray t = v.toString().toUtf8();
                    putBytes(kText, t.constData(), static_cast<int>(t.size()));
                    break;
                }
            }
        }
        store(at);
    }
    // Field FIELD of row ROW, as the engine gives it: a null QVariant for
    // Null, qlonglong, double, QString or QByteArray.
    QVariant value(int row, int field) const { return decode(cell(row, field)); }
    // Calls SINK(field, value) for the first FIELDS fields of row ROW, in
    // one walk over its cells.
    template <class Sink>
    void forEachValue(int row, int fields, const Sink& sink) const {
        const char* p = m_rows[row];
        for (int i = 0; i < fields; ++i) {
            sink(i, decode(p));
            p += cellSize(p);
        }
    }
    static QVariant decode(const char* p) {
        switch (*p) {
            case kInt8:
            case kInt16:
            case kInt32:
            case kInteger:
                return QVariant(integer(p));
            case kReal4:
                return QVariant(static_cast<double>(number<float>(p)));
            case kReal:
                return QVariant(number<double>(p));
            case kShortText:
            case kText:
                return QVariant(QString::fromUtf8(bytes(p), length(p)));
            case kShortBlob:
            case kBlob:
                return QVariant(QByteArray(bytes(p), length(p)));
            default:
                return QVariant();
        }
    }
    // Calls SINK(field, text) for the first FIELDS fields of row ROW: Null
    // as an empty text, an integer in decimal, a text as stored, any other
    // value as OTHER gives it. A text equal to one of the last few of its
    // column (CACHE, one a field) is that column's shared string.
    template <class Sink>
    void forEachText(int row, int fields, QString (*other)(const QVariant&),
                     std::vector<TextCache>& cache, const Sink& sink) const {
        const char* p = m_rows[row];
        for (int i = 0; i < fields; ++i) {
            switch (*p) {
                case kNull:
                    sink(i, QString());
                    break;
                case kInt8:
                case kInt16:
                case kInt32:
                case kInteger:
                    sink(i, QString::number(integer(p)));
                    break;
                case kShortText:
                case kText:
                    sink(i, cache[i].text(bytes(p), length(p)));
                    break;
                default:
                    sink(i, other(decode(p)));
                    break;
            }
            p += cellSize(p);
        }
    }
    QVariantList row(int row, int fields) const {
        QVariantList values;
        values.reserve(fields);
        for (int i = 0; i < fields; ++i) {
            values << value(row, i);
        }
        return values;
    }
    // True when field FIELD of row ROW is the integer KEY; a field that is no
    // integer is decided by IS_KEY.
    template <class Fallback>
    bool matches(int row, int field, qint64 key, const Fallback& isKey) const {
        const char* p = cell(row, field);
        if (*p >= kInt8 && *p <= kInteger) {
            return integer(p) == key;
        }
        return *p != kNull && isKey(value(row, field));
    }

  private:
    // Each value in the fewest bytes that keep it exactly: an integer in 1,
    // 2, 4 or 8, a number that a float holds exactly in 4, a text or blob
    // shorter than 256 bytes with a one-byte length.
    enum : char {
        kNull,
        kInt8,
        kInt16,
        kInt32,
        kInteger,
        kReal4,
        kReal,
        kShortText,
        kText,
        kShortBlob,
        kBlob
    };

    static constexpr std::size_t kBlockSize = 64 * 1024;

    // Moves the row built in m_arena into the blocks: appended, or in place
    // of row AT.
    void store(int at) {
        const std::size_t n = m_arena.size();
        if (m_blocks.empty() || m_used + n > m_capacity) {
            m_capacity = std::max(kBlockSize, n);
            m_blocks.emplace_back(new char[m_capacity]);
            m_used = 0;
        }
        char* row = m_blocks.back().get() + m_used;
        std::memcpy(row, m_arena.data(), n);
        m_used += n;
        if (at >= 0) {
            m_rows[at] = row;
        } else {
            m_rows.push_back(row);
        }
    }

    template <class T>
    void putNumber(char type, T n) {
        m_arena.push_back(type);
        const auto* b = reinterpret_cast<const char*>(&n);
        m_arena.insert(m_arena.end(), b, b + sizeof n);
    }
    void putInteger(qint64 n) {
        if (n == static_cast<qint8>(n)) {
            putNumber(kInt8, static_cast<qint8>(n));
        } else if (n == static_cast<qint16>(n)) {
            putNumber(kInt16, static_cast<qint16>(n));
        } else if (n == static_cast<qint32>(n)) {
            putNumber(kInt32, static_cast<qint32>(n));
        } else {
            putNumber(kInteger, n);
        }
    }
    void putReal(double d) {
        if (std::fabs(d) <= std::numeric_limits<float>::max()) {
            const auto f = static_cast<float>(d);
            if (static_cast<double>(f) == d) {
                putNumber(kReal4, f);
                return;
            }
        }
        putNumber(kReal, d);
    }
    void putBytes(char type, const void* data, int size) {
        if (size < 256) {
            m_arena.push_back(type == kText ? kShortText : kShortBlob);
            m_arena.push_back(static_cast<char>(static_cast<unsigned char>(size)));
        } else {
            putNumber(type, static_cast<qint32>(size));
        }
        const auto* d = static_cast<const char*>(data);
        m_arena.insert(m_arena.end(), d, d + size);
    }
    template <class T>
    static T number(const char* p) {
        T n;
        std::memcpy(&n, p + 1, sizeof n);
        return n;
    }
    static qint64 integer(const char* p) {
        switch (*p) {
            case kInt8:
                return number<qint8>(p);
            case kInt16:
                return number<qint16>(p);
            case kInt32:
                return number<qint32>(p);
            default:
                return number<qint64>(p);
        }
    }
    static bool shortLength(const char* p) { return *p == kShortText || *p == kShortBlob; }
    static qint32 length(const char* p) {
        return shortLength(p) ? static_cast<unsigned char>(p[1]) : number<qint32>(p);
    }
    static const char* bytes(const char* p) {
        return p + 1 + (shortLength(p) ? 1 : sizeof(qint32));
    }
    // The size of the cell at P, its type byte included.
    static std::size_t cellSize(const char* p) {
        switch (*p) {
            case kInt8:
                return 2;
            case kInt16:
                return 3;
            case kInt32:
            case kReal4:
                return 5;
            case kInteger:
            case kReal:
                return 9;
            case kShortText:
            case kShortBlob:
            case kText:
            case kBlob:
                return static_cast<std::size_t>(bytes(p) - p) + length(p);
            default:
                return 1;
        }
    }
    const char* cell(int row, int field) const {
        const char* p = m_rows[row];
        for (int i = 0; i < field; ++i) {
            p += cellSize(p);
        }
        return p;
    }

    std::vector<char> m_arena;  // the row being built
    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::size_t m_used = 0;
    std::size_t m_capacity = 0;
    std::vector<const char*> m_rows;
    int m_batch = 0;
    std::function<void(RowStore&)> m_full;
};

}  // namespace zendor::data::engine
