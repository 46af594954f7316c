/*
 * Turns stock tables or one product's component lists into PDF bytes. A request's name is first
 * matched against the stock export layouts; a match is queried, turned into text cells and printed
 * inside the loop, and what falls through can only be the bill of materials or an unknown name.
 * Both paths check the arguments before opening the database, and check the tables before querying
 * them.
 */
#include "tools/Report.h"

#include <QDir>

#include "app/Printout.h"
#include "app/Reports.h"
#include "tools/Export.h"
#include "tools/ToolDatabase.h"
#include "tools/ToolError.h"

namespace zendor::tools {

namespace {

const QString kBillOfMaterials = "osszetevok";

// Column 0 of the layout's query is skipped: only columns 1 to 3 go into the printed cells. The
// product key binds to the query's parameter.
QVector<QStringList> componentRows(data::Database& db, app::ComponentKind kind, qlonglong product) {
    QVector<QStringList> rows;
    for (const Row& row : db.rows(app::componentListLayout(kind).sql, {product})) {
        rows << app::componentCells(kind, row.value(1), row.value(2), row.value(3));
    }
    return rows;
}

}  // namespace

const QStringList& reportNames() {
    // Built once, on the first call, so the returned reference stays valid for later callers.
    static const QStringList names = [] {
        QStringList n;
        for (const StockExportLayout& s : stockExportLayouts()) {
            n << s.name;
        }
        return n << kBillOfMaterials;
    }();
    return names;
}

QByteArray reportPdf(const QString& path, const QString& what,
                     const std::optional<qlonglong>& product, const QDate& date) {
    for (const StockExportLayout& s : stockExportLayouts()) {
        if (s.name != what) {
            continue;
        }
        // The 2 is the error's exit code, given here to wrong arguments; an unknown product key
        // further down is thrown without it.
        if (product) {
            throw ToolError(
                "A --product csak az " + kBillOfMaterials + " nyomtatásához adható meg.", 2);
        }
        const auto db = openReadOnly(path);
        requireTables(*db, {s.table, "Alapegységek"});
        QVector<QStringList> rows;
        for (const Row& row : db->rows(app::stockReportSql(s.report))) {
            QStringList cells;
            for (const QVariant& value : row) {
                cells << app::stockCellText(value);
            }
            rows << cells;
        }
        return app::printoutPdf(app::stockReportPrintout(s.report, rows, date));
    }
    if (what != kBillOfMaterials) {
        throw ToolError(
            "Ismeretlen jelentés: " + what + ". Lehetséges: " + reportNames().join(", "), 2);
    }
    if (!product) {
        throw ToolError("Az " + kBillOfMaterials +
                            " nyomtatásához a --product után a késztermék azonosítója (K_ID) "
                            "kell.",
                        2);
    }
    const auto db = openReadOnly(path);
    requireTables(*db, {"Késztermék", "KésztermékAlapanyag", "KésztermékCsomagoló", "Alapanyag",
                        "Csomagoló"});
    // Looked up before the components: a product without any would also give empty lists, so they
    // could not tell an unknown key apart.
    const QList<Row> names = db->rows("SELECT NEV FROM Késztermék WHERE K_ID = ?", {*product});
    if (names.isEmpty()) {
        throw ToolError(QString("Nincs %1 azonosítójú késztermék a fájlban: %2")
                            .arg(*product)
                            .arg(QDir::toNativeSeparators(path)));
    }
    return app::printoutPdf(app::billOfMaterialsPrintout(
        *product, names[0].value(0).toString(),
        componentRows(*db, app::ComponentKind::RawMaterial, *product),
        componentRows(*db, app::ComponentKind::Packaging, *product), date));
}

}  // namespace zendor::tools
