#include "tools/Stocktake.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cmath>
#include <optional>

#include "app/Ledger.h"
#include "data/Database.h"
#include "data/LedgerSchema.h"
#include "data/Schema.h"
#include "data/Transaction.h"
#include "tools/Backup.h"
#include "tools/Csv.h"
#include "tools/CsvReader.h"
#include "tools/Export.h"
#include "tools/TestPause.h"
#include "tools/ToolDatabase.h"
#include "tools/ToolError.h"

namespace zendor::tools {

namespace {

// One line of the count.
struct Entry {
    int line;
    qlonglong key;
    QString name;                 // as the count writes it; empty: not given
    std::optional<double> stock;  // nullopt: left empty
};

struct Count {
    StockExportLayout layout;
    QList<Entry> entries;
    bool windows1250 = false;  // the file's encoding, which may have lost characters of a name
};

// The message says that the database is unchanged, so this may be called only before the first
// UPDATE.
[[noreturn]] void refuse(const QString& countFile, const QString& problem) {
    throw ToolError(problem + " Az adatbázisfájl nem változott. (" + shownPath(countFile) + ")");
}

[[noreturn]] void refuseLine(const QString& countFile, int line, const QString& problem) {
    refuse(countFile, "A leltárfájl " + QString::number(line) + ". sora: " + problem + ".");
}

// Trailing empty fields go as well, as a spreadsheet may pad short rows: "3", " Cukor ", "", ""
// becomes "3", "Cukor". The field count can therefore shrink, and a row of nothing but separators
// comes back empty.
QStringList trimmed(QStringList fields) {
    for (QString& f : fields) {
        f = f.trimmed();
    }
    while (!fields.isEmpty() && fields.last().isEmpty()) {
        fields.removeLast();
    }
    return fields;
}

// The stock report whose headings FIELDS are; the "Kevés" field, which the
// count does not read, may be gone.
std::optional<StockExportLayout> layoutOf(const QStringList& fields) {
    for (const StockExportLayout& l : stockExportLayouts()) {
        // The second comparison leaves out the last heading; the others have to match in text and
        // order.
        if (fields == l.headings || fields == l.headings.mid(0, l.headings.size() - 1)) {
            return l;
        }
    }
    return std::nullopt;
}

// A number as the export writes it or a spreadsheet saves it: a sign,
// digits with a decimal comma or point, an exponent.
// UNSTORABLE tells a number beyond a double's range (or so near 0 that it
// would be stored as 0) from text that is none.
std::optional<double> readNumber(const QString& text, QString* unstorable = nullptr) {
    static const QRegularExpression form(
        "^[+-]?([0-9]+([.,][0-9]*)?|[.,][0-9]+)([eE][+-]?[0-9]+)?$");
    if (!form.match(text).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const double value = QString(text).replace(',', '.').toDouble(&ok);
    // The text has the form of a number here, so a failure is one of range: 1e999 gives infinity,
    // 1e-999 gives 0 with ok false. A plain 0 converts with ok true and is accepted.
    if (!ok || !std::isfinite(value)) {
        if (unstorable != nullptr) {
            *unstorable =
                value == 0 ? "túl közel van a nullához, nem tárolható" : "túl nagy, nem tárolható";
        }
        return std::nullopt;
    }
    return value;
}

Count readCount(const QString& countFile) {
    QFile f(countFile);
    const QFileInfo info(countFile);
    if (!info.exists()) {
        throw ToolError("A leltárfájl nem található: " + shownPath(countFile));
    }
    if (!info.isFile()) {
        // A FIFO or a device is never opened: reading one could wait for ever.
        throw ToolError("A leltár nem közönséges fájl (mappa, cső vagy eszköz): " +
                        shownPath(countFile));
    }
    if (!f.open(QIODevice::ReadOnly)) {
        throw ToolError("A leltárfájl nem olvasható: " + shownPath(countFile) + " (" +
                        f.errorString() + ")");
    }
    Count count;
    QString text;
    try {
        text = csvFileText(f.readAll(), &count.windows1250);
    } catch (const CsvEncodingError& e) {
        if (e.line == 0) {
            refuse(countFile, "A leltárfájl " + e.problem + ".");
        }
        refuseLine(countFile, e.line, e.problem);
    }
    const QString firstLine = text.section('\n', 0, 0);
    qsizetype headingFields = 0;
    // The headings tell the separator too: the one that splits them into a
    // stock report's.
    std::optional<QChar> separator;
    for (const QChar candidate : {QChar(';'), QChar(','), QChar('\t')}) {
        QStringList fields;
        try {
            const QList<CsvRecord> first = readCsv(firstLine, candidate);
            fields = first.isEmpty() ? QStringList() : trimmed(first.first().fields);
        } catch (const CsvSyntaxError&) {
            continue;
        }
        if (const auto layout = layoutOf(fields)) {
            count.layout = *layout;
            headingFields = fields.size();
            separator = candidate;
            break;
        }
    }
    if (!separator) {
        refuse(countFile,
               "A leltárfájl 1. sora nem raktárkészlet-kimutatás fejléce. A leltár a zendor-db "
               "export FÁJL raktar-alapanyag (raktar-csomagolo, raktar-kesztermek) által írt "
               "fájl, az első sorában a fejléccel.");
    }
    QList<CsvRecord> records;
    try {
        records = readCsv(text, *separator);
    } catch (const CsvSyntaxError& e) {
        refuseLine(countFile, e.line, e.problem);
    }
    QHash<qlonglong, int> seen;
    static const QRegularExpression wholeNumber("^[0-9]+$");
    for (const CsvRecord& r : records.mid(1)) {
        const QStringList fields = trimmed(r.fields);
        if (fields.isEmpty()) {
            continue;  // an empty line
        }
        const QString keyText = fields.value(0);
        if (keyText.isEmpty()) {
            refuseLine(countFile, r.line, "hiányzik az azonosító");
        }
        bool ok = false;
        const qlonglong key = wholeNumber.match(keyText).hasMatch() ? keyText.toLongLong(&ok) : 0;
        if (!ok) {
            refuseLine(countFile, r.line, "az azonosító („" + keyText + "”) nem egész szám");
        }
        if (const auto first = seen.constFind(key); first != seen.constEnd()) {
            refuseLine(countFile, r.line,
                       "az azonosító (" + keyText + ") már szerepelt a leltárfájlban (" +
                           QString::number(first.value()) + ". sor)");
        }
        seen.insert(key, r.line);
        const int stockField = count.layout.stockField;
        if (r.fields.size() <= stockField) {
            refuseLine(countFile, r.line, "kevesebb mező van benne, mint a fejlécben");
        }
        // A field beyond the headings (an unquoted separator in a name)
        // shifts the others: the stock would be read from another column.
        if (fields.size() > headingFields) {
            refuseLine(countFile, r.line, "több mező van benne, mint a fejlécben");
        }
        const QString stockText = r.fields[stockField].trimmed();
        Entry entry{r.line, key, fields.value(1), std::nullopt};
        if (!stockText.isEmpty()) {
            QString unstorable;
            entry.stock = readNumber(stockText, &unstorable);
            if (!entry.stock) {
                refuseLine(countFile, r.line,
                           "a készlet („" + stockText + "”) " +
                               (unstorable.isEmpty() ? "nem szám" : unstorable));
            }
        }
        count.entries << entry;
    }
    return count;
}

// A stored stock that a count leaves as it is: the same number, or the
// number the export wrote for it (the export writes 15 significant digits,
// and a count that says what the export said changes nothing).
bool unchanged(const QVariant& stored, double counted) {
    // A Null stock differs from any counted number, so a count of 0 replaces Null.
    if (stored.isNull()) {
        return false;
    }
    if ((stored.typeId() == QMetaType::Double || stored.typeId() == QMetaType::LongLong ||
         stored.typeId() == QMetaType::Int) &&
        stored.toDouble() == counted) {
        return true;
    }
    // A stored 0.30000000000000004 is exported as 0.3. The count's 0.3 is not equal to it, but it
    // equals the exported text read back, so the stored digits are kept.
    const std::optional<double> exported = readNumber(NumberStyle{'.'}.cell(stored));
    return exported && *exported == counted;
}

struct Item {
    QVariant name;
    QVariant stock;
};

// TEXT as a spreadsheet saves it in Windows-1250: a character the encoding
// lacks becomes "?".
QString asWindows1250(const QString& text) {
    QString saved;
    for (const char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        QStringEncoder encode("windows-1250", QStringConverter::Flag::Stateless);
        const QByteArray bytes = encode(one);
        QStringDecoder decode("windows-1250", QStringConverter::Flag::Stateless);
        const QString back = decode(bytes);
        saved += encode.hasError() || back != one ? QString("?") : one;
    }
    return saved;
}

// Whether a count's name cell NAME names the item stored under the name
// STORED, as the export wrote it (a text cell's guard against formulas, NUL
// as U+FFFD) or as it stands, and as a Windows-1250 file can hold it.
bool sameName(const QString& name, const QVariant& stored, bool windows1250) {
    QStringList forms{stored.toString(), NumberStyle{','}.cell(stored),
                      NumberStyle{'.'}.cell(stored)};
    for (QString& form : forms) {
        form = form.replace(QChar(0), QChar::ReplacementCharacter).trimmed();
        if (windows1250) {
            form = asWindows1250(form);
        }
    }
    return forms.contains(name);
}

}  // namespace

namespace {

QString takeStockInto(const QString& path, const QString& countFile, bool dryRun,
                      const std::function<void(const StocktakePlan&)>& show) {
    const Count count = readCount(countFile);
    const data::TableDef* table = data::schemaTable(count.layout.table);
    const QString quotedTable = data::quotedName(table->name);
    const QString keyColumn = data::quotedName(table->columns[0].name);
    const QString stockColumn = data::quotedName("KESZLET");
    QString backup;
    // Read before the connection opens: while it holds the file, nothing
    // but the connection reaches it.
    const int permissions = filePermissions(path);
    try {
        // A trial only reads, so nothing of the file can change, not even
        // the rollback of an interrupted save (refused as the other
        // readers refuse it).
        const auto db = dryRun ? openReadOnly(path) : openReadWrite(path);
        requireTables(*db, {table->name});
        // The write lock first: what is shown, copied and written is the
        // file as it is now, and no other program changes it in between
        // (a trial shows one snapshot).
        data::Transaction transaction(
            *db, dryRun ? data::TransactionKind::Read : data::TransactionKind::Write);
        pauseForTest("begun");
        QHash<qlonglong, Item> items;
        {
            auto rs = db->openRecordset("SELECT " + keyColumn + ", " +
                                        data::quotedName(table->columns[1].name) + ", " +
                                        stockColumn + " FROM " + quotedTable);
            for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
                items.insert(rs->field(0).toLongLong(), {rs->field(1), rs->field(2)});
            }
        }
        StocktakePlan plan;
        plan.kind = count.layout.item;
        plan.server = db->isServer();
        for (const Entry& e : count.entries) {
            const auto item = items.constFind(e.key);
            if (item == items.constEnd()) {
                refuseLine(countFile, e.line,
                           "nincs " + QString::number(e.key) + " azonosítójú " + count.layout.item +
                               " az adatbázisban");
            }
            // A line under the wrong heading, or a name sorted apart from
            // its key, would count another item.
            if (!e.name.isEmpty() && !sameName(e.name, item->name, count.windows1250)) {
                refuseLine(countFile, e.line,
                           "a név („" + e.name + "”) eltér az adatbázisban tárolttól (" +
                               count.layout.item + " " + QString::number(e.key) + ": „" +
                               item->name.toString() + "”)");
            }
            ++plan.listed;
            if (!e.stock) {
                ++plan.blank;
            } else if (!unchanged(item->stock, *e.stock)) {
                plan.changes << StockChange{e.key, item->name.toString(), item->stock, *e.stock};
            }
        }
        plan.notListed = int(items.size()) - plan.listed;
        show(plan);
        if (dryRun || plan.changes.isEmpty()) {
            return {};
        }
        const QString copy = backupNameBeside(path, "leltar-elott");
        if (db->isServer()) {
            backupDatabase(path, copy);
        } else {
            backupOpenDatabase(*db, copy, permissions);
        }
        backup = copy;
        pauseForTest("copied");
        if (data::holdsLedger(*db)) {
            // Where the ledger is kept, a count is one numbered count document.
            app::ledger::Document document;
            document.type = app::ledger::DocType::Count;
            document.date = QDate::currentDate();
            document.note = "Leltár: " + QFileInfo(countFile).fileName();
            const app::ledger::ItemKind kind =
                table->name == "Alapanyag"   ? app::ledger::ItemKind::RawMaterial
                : table->name == "Csomagoló" ? app::ledger::ItemKind::Packaging
                                             : app::ledger::ItemKind::FinishedProduct;
            for (const StockChange& c : plan.changes) {
                app::ledger::Line line;
                line.kind = kind;
                line.itemId = qint32(c.key);
                line.quantity = c.after;
                document.lines << line;
            }
            const QString user = qEnvironmentVariable("USER");
            app::ledger::postDocument(*db, document,
                                      user.isEmpty() ? "zendor-db" : "zendor-db (" + user + ")",
                                      app::ledger::Stock::SetCounted);
        } else {
            for (const StockChange& c : plan.changes) {
                db->execute("UPDATE " + quotedTable + " SET " + stockColumn + " = ? WHERE " +
                                keyColumn + " = ?",
                            {c.after, c.key}, data::Operation::Update);
            }
        }
        pauseForTest("written");
        transaction.commit();
    } catch (const app::ledger::Refused& e) {
        if (!backup.isEmpty()) {
            QFile::remove(backup);
        }
        throw ToolError(QString(e.message()).replace('\r', ' '));
    } catch (const data::DbError& e) {
        // The copy is of the file as it still is: nothing to keep it for.
        if (!backup.isEmpty()) {
            QFile::remove(backup);
        }
        throw ToolError(e.description());
    }
    return backup;
}

}  // namespace

QString takeStock(const QString& path, const QString& countFile, bool dryRun,
                  const std::function<void(const StocktakePlan&)>& show) {
    try {
        return takeStockInto(path, countFile, dryRun, show);
    } catch (const ToolError& e) {
        // A count refused on a server says so of the database, which is no
        // file.
        if (!data::isServerAddress(path)) {
            throw;
        }
        throw ToolError(
            QString(e.message())
                .replace("Az adatbázisfájl nem változott.", "Az adatbázis nem változott."),
            e.exitCode());
    }
}

QStringList stocktakeText(const StocktakePlan& plan, bool dryRun) {
    const NumberStyle comma;
    const auto stock = [&comma](const QVariant& v) {
        if (v.isNull()) {
            return QString("üres");
        }
        const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong ||
                            v.typeId() == QMetaType::Int;
        return number ? comma.number(v.toDouble()) : "„" + v.toString() + "”";
    };
    QStringList lines;
    const QString kind = plan.kind.left(1).toUpper() + plan.kind.mid(1);
    for (const StockChange& c : plan.changes) {
        lines << kind + " " + QString::number(c.key) + " (" + c.name + "): " + stock(c.before) +
                     " → " + comma.number(c.after);
    }
    const int same = plan.listed - plan.blank - int(plan.changes.size());
    QString summary = "A leltárban " + QString::number(plan.listed) + " " + plan.kind +
                      " szerepel: " + QString::number(plan.changes.size()) + " készlete " +
                      (dryRun ? "változna" : "változik") + ", " + QString::number(same) +
                      " változatlan";
    if (plan.blank > 0) {
        summary += ", " + QString::number(plan.blank) + " üresen hagyva (nem változik)";
    }
    lines << summary + ".";
    if (plan.notListed > 0) {
        lines << "A leltárban nem szereplő " + QString::number(plan.notListed) + " " + plan.kind +
                     " készlete nem változik.";
    }
    const QString database = plan.server ? "az adatbázis" : "az adatbázisfájl";
    if (plan.changes.isEmpty()) {
        lines << "Egyetlen készlet sem változik; " + database + " nem változott.";
    } else if (dryRun) {
        lines << "Próbafuttatás (--dry-run): " + database + " nem változott.";
    }
    return lines;
}

}  // namespace zendor::tools
