#pragma once

#include <QString>
#include <QVariant>

// The three stock reports: their statements and the one rule that decides
// which items are low on stock. The report windows and the CSV export both
// use these, so the red rows of a window and the "Kevés" column of its export
// always agree.
namespace zendor::app {

enum class StockReport { RawMaterials, Packaging, FinishedProducts };

// The statement of each report, as the report windows open it.
inline constexpr const char* kRawMaterialStockSql =
    "SELECT Alapanyag.A_ID, Alapanyag.NEV, Alapanyag.VTSZ, Alapanyag.KESZLET, "
    "Alapegységek.EGYSEG, Alapanyag.MIN_KESZLET, Alapegységek.EGYSEG AS EGYSEG2 FROM Alapanyag, "
    "Alapegységek WHERE Alapanyag.EGYSEG = Alapegységek.E_ID";
inline constexpr const char* kPackagingStockSql =
    "SELECT Csomagoló.CS_ID, Csomagoló.DESCRIPTION, Csomagoló.KESZLET, Alapegységek.EGYSEG, "
    "Csomagoló.MIN_KESZLET, Alapegységek.EGYSEG AS EGYSEG2 FROM Csomagoló, Alapegységek WHERE "
    "Csomagoló.EGYSEG = Alapegységek.E_ID";
inline constexpr const char* kFinishedProductStockSql =
    "SELECT Késztermék.K_ID, Késztermék.NEV, Késztermék.VTSZ, Késztermék.KESZLET, "
    "Alapegységek.EGYSEG AS EGYSEG2 FROM Késztermék, Alapegységek WHERE Késztermék.EGYSEG = "
    "Alapegységek.E_ID";

QString stockReportSql(StockReport report);

// The fields of a report row that hold the stock and the minimum stock
// (the finished-product report has no minimum: -1).
int stockField(StockReport report);
int minimumField(StockReport report);

// The text a report's cell shows for a stored value: keys as decimal
// integers, numbers in their plain form, texts as stored, Null as empty.
QString stockCellText(const QVariant& value);

// Raw materials and packaging: stock below the minimum. Finished products:
// stock 0 or less (the minimum is not looked at). The numbers are read back
// from the texts the cells show, as the number at their start: an empty
// cell (Null) or a text that does not begin with a number counts as 0.
bool isLowStock(StockReport report, const QVariant& stock, const QVariant& minimum = {});
// The same rule on the texts the cells already show.
bool isLowStockText(StockReport report, const QString& stockText, const QString& minimumText = {});

}  // namespace zendor::app
