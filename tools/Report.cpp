#include "tools/Report.h"

#include <QDir>
#include <QGuiApplication>
#include <utility>

#include "app/Printout.h"
#include "app/Reports.h"
#include "tools/ToolDatabase.h"
#include "tools/ToolError.h"

namespace zendor::tools {

namespace {

struct StockPrint {
    QString name;
    app::StockReport report;
    QString table;
};

const QList<StockPrint>& stockPrints() {
    static const QList<StockPrint> list = {
        {"raktar-alapanyag", app::StockReport::RawMaterials, "Alapanyag"},
        {"raktar-csomagolo", app::StockReport::Packaging, "Csomagoló"},
        {"raktar-kesztermek", app::StockReport::FinishedProducts, "Késztermék"},
    };
    return list;
}

const QString kBillOfMaterials = "osszetevok";

QVector<QStringList> componentRows(data::Database& db, app::ComponentKind kind, qlonglong product) {
    QVector<QStringList> rows;
    for (const Row& row : db.rows(app::componentListLayout(kind).sql, {product})) {
        rows << app::componentCells(kind, row.value(1), row.value(2), row.value(3));
    }
    return rows;
}

}  // namespace

const QStringList& reportNames() {
    static const QStringList names = [] {
        QStringList n;
        for (const StockPrint& s : stockPrints()) {
            n << s.name;
        }
        return n << kBillOfMaterials;
    }();
    return names;
}

QByteArray reportPdf(const QString& path, const QString& what,
                     const std::optional<qlonglong>& product, const QDate& date) {
    for (const StockPrint& s : stockPrints()) {
        if (s.name != what) {
            continue;
        }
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

std::unique_ptr<QCoreApplication> makeToolApplication(int& argc, char** argv) {
    if (argc > 1 && QByteArray(argv[1]) == "report") {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // The platform's note that no runtime folder is set (none is used)
        // is no news for the user.
        static QtMessageHandler previous = nullptr;
        previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
                if (!message.startsWith("QStandardPaths: XDG_RUNTIME_DIR")) {
                    previous(type, context, message);
                }
            });
        return std::make_unique<QGuiApplication>(argc, argv);
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

}  // namespace zendor::tools
