#include "tools/JetSource.h"

extern "C" {
#include <mdbtools.h>
}

#include <QDir>
#include <QFileInfo>
#include <charconv>
#include <vector>

#include "data/JetFile.h"
#include "tools/ToolError.h"

namespace zendor::tools {

namespace {

// libmdb masks the flag bits of a row offset itself; so do we.
constexpr int kOffsetMask = 0x1fff;
// Every bound value is written into a buffer this large: long texts of 2000
// characters take at most 6000 bytes in UTF-8.
constexpr size_t kBindSize = 65536;

ValueKind kindOf(int type) {
    switch (type) {
        case MDB_BOOL:
            return ValueKind::Boolean;
        case MDB_BYTE:
        case MDB_INT:
        case MDB_LONGINT:
            return ValueKind::Integer;
        case MDB_MONEY:
        case MDB_FLOAT:
        case MDB_DOUBLE:
        case MDB_NUMERIC:
            return ValueKind::Real;
        case MDB_DATETIME:
            return ValueKind::DateTime;
        case MDB_TEXT:
        case MDB_MEMO:
        case MDB_REPID:
            return ValueKind::Text;
        default:
            return ValueKind::Binary;
    }
}

// A single-precision value as the decimal number it was typed as: 0.27f is
// 0.27, not 0.27000001072883606.
double widened(float f) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, f).ptr;
    double d = 0;
    std::from_chars(text, end, d);
    return d;
}

class JetSource : public TableSource {
  public:
    JetSource(MdbHandle* mdb, QString path) : m_mdb(mdb), m_path(std::move(path)) {}
    ~JetSource() override { mdb_close(m_mdb); }

    QStringList tables() override {
        QStringList names;
        for (unsigned i = 0; i < m_mdb->num_catalog; ++i) {
            auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(m_mdb->catalog, i));
            if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry)) {
                names << QString::fromUtf8(entry->object_name);
            }
        }
        return names;
    }

    QList<SourceColumn> columns(const QString& table) override {
        Table t = open(table);
        QList<SourceColumn> result;
        for (unsigned i = 0; i < t.def->num_cols; ++i) {
            const auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t.def->columns, i));
            result << SourceColumn{QString::fromUtf8(col->name), kindOf(col->col_type)};
        }
        return result;
    }

    void forEachRow(const QString& table,
                    const std::function<void(const QVariantList&)>& row) override {
        Table t = open(table);
        const unsigned n = t.def->num_cols;
        std::vector<std::vector<char>> bound(n, std::vector<char>(kBindSize + 1));
        std::vector<int> lengths(n);
        for (unsigned i = 0; i < n; ++i) {
            mdb_bind_column(t.def, int(i) + 1, bound[i].data(), &lengths[i]);
        }
        std::vector<MdbField> fields(n);
        mdb_rewind_table(t.def);
        while (mdb_fetch_row(t.def)) {
            // The bound texts do not tell a Null from an empty text: the
            // row's null mask does, so the row just read is cracked again.
            int start = 0;
            size_t size = 0;
            if (mdb_find_row(m_mdb, int(t.def->cur_row) - 1, &start, &size) != 0 ||
                mdb_crack_row(t.def, start & kOffsetMask, size, fields.data()) < int(n)) {
                throw ToolError("A régi adatbázis egy sora nem olvasható (" + table +
                                "): " + QDir::toNativeSeparators(m_path));
            }
            QVariantList values(n);
            for (unsigned f = 0; f < n; ++f) {
                const int c = fields[f].colnum;
                const auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t.def->columns, c));
                values[c] = value(col, fields[f], bound[c].data(), lengths[c]);
            }
            row(values);
        }
    }

  private:
    struct Table {
        MdbTableDef* def = nullptr;
        explicit Table(MdbTableDef* d) : def(d) {}
        Table(const Table&) = delete;
        ~Table() {
            if (def != nullptr) {
                mdb_free_tabledef(def);
            }
        }
    };

    Table open(const QString& table) {
        QByteArray name = table.toUtf8();
        MdbTableDef* def = mdb_read_table_by_name(m_mdb, name.data(), MDB_TABLE);
        if (def == nullptr || mdb_read_columns(def) == nullptr) {
            if (def != nullptr) {
                mdb_free_tabledef(def);
            }
            throw ToolError("A régi adatbázis '" + table +
                            "' táblája nem olvasható: " + QDir::toNativeSeparators(m_path));
        }
        return Table(def);
    }

    // Numbers straight from the row's bytes (no text, no locale); texts and
    // dates as libmdb writes them.
    static QVariant value(const MdbColumn* col, const MdbField& field, const char* text,
                          int length) {
        if (col->col_type == MDB_BOOL) {
            return QVariant(field.is_null == 0);  // the null bit holds the value
        }
        if (field.is_null) {
            return {};
        }
        const auto* bytes = static_cast<unsigned char*>(field.value);
        void* p = field.value;
        switch (col->col_type) {
            case MDB_BYTE:
                return QVariant(qlonglong(bytes[0]));
            case MDB_INT:
                return QVariant(qlonglong(qint16(mdb_get_int16(p, 0))));
            case MDB_LONGINT:
                return QVariant(qlonglong(qint32(mdb_get_int32(p, 0))));
            case MDB_FLOAT:
                return QVariant(widened(mdb_get_single(p, 0)));
            case MDB_DOUBLE:
                return QVariant(mdb_get_double(p, 0));
            case MDB_MONEY: {
                qint64 units = 0;
                for (int i = 7; i >= 0; --i) {
                    units = (units << 8) | bytes[i];
                }
                return QVariant(double(units) / 10000.0);
            }
            case MDB_NUMERIC:
                return QVariant(QString::fromLatin1(text, length).toDouble());
            case MDB_TEXT:
            case MDB_MEMO:
            case MDB_DATETIME:
            case MDB_REPID:
                return QVariant(QString::fromUtf8(text, length));
            default:
                return QVariant(QByteArray(static_cast<const char*>(field.value), field.siz));
        }
    }

    MdbHandle* m_mdb;
    QString m_path;
};

}  // namespace

std::unique_ptr<TableSource> openJetFile(const QString& path) {
    const QString file = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (!QFileInfo(path).isFile()) {
        throw ToolError("A régi adatbázisfájl nem található: " + file);
    }
    if (!data::looksLikeJetFile(path)) {
        throw ToolError("A fájl nem a régi (Jet, .mdb) formátumú adatbázis: " + file);
    }
    MdbHandle* mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (mdb == nullptr) {
        throw ToolError("A régi adatbázisfájl nem nyitható meg: " + file);
    }
    mdb_set_bind_size(mdb, kBindSize);
    mdb_set_date_fmt(mdb, "%Y-%m-%d %H:%M:%S");
    mdb_set_shortdate_fmt(mdb, "%Y-%m-%d");
    if (mdb_read_catalog(mdb, MDB_TABLE) == nullptr) {
        mdb_close(mdb);
        throw ToolError("A régi adatbázisfájl katalógusa nem olvasható (sérült?): " + file);
    }
    return std::make_unique<JetSource>(mdb, path);
}

}  // namespace zendor::tools
