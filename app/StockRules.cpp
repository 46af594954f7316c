/*
 * Decides which stock rows are low and gives the texts, statements and field positions that go
 * with them. isLowStock turns stored values into cell texts and leaves the decision to
 * isLowStockText, so both judge the number as shown.
 */
#include "app/StockRules.h"

#include "app/NumberText.h"

namespace zendor::app {

QString stockCellText(const QVariant& value) {
    if (value.isNull()) {
        return QString();
    }
    switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            return PlainText(value.toDouble());
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return QString::number(value.toLongLong());
        default:
            return value.toString();
    }
}

QString stockReportSql(StockReport report) {
    switch (report) {
        case StockReport::RawMaterials:
            return QString::fromUtf8(kRawMaterialStockSql);
        case StockReport::Packaging:
            return QString::fromUtf8(kPackagingStockSql);
        case StockReport::FinishedProducts:
            break;
    }
    return QString::fromUtf8(kFinishedProductStockSql);
}

// Packaging has no VTSZ field, so its stock and minimum lie one place earlier than for raw
// materials.
int stockField(StockReport report) {
    return report == StockReport::Packaging ? 2 : 3;
}

int minimumField(StockReport report) {
    switch (report) {
        case StockReport::RawMaterials:
            return 5;
        case StockReport::Packaging:
            return 4;
        case StockReport::FinishedProducts:
            break;
    }
    return -1;
}

// Going through the text rounds to 15 digits: a stock of 0.7999999999999999 shows as "0.8" and is
// not low against a minimum of 0.8.
bool isLowStock(StockReport report, const QVariant& stock, const QVariant& minimum) {
    return isLowStockText(
        report, stockCellText(stock),
        report == StockReport::FinishedProducts ? QString() : stockCellText(minimum));
}

bool isLowStockText(StockReport report, const QString& stockText, const QString& minimumText) {
    if (report == StockReport::FinishedProducts) {
        return ParseNumber(stockText) <= 0;
    }
    // Strictly below: 10 against 10 is not low, and with an empty minimum just a negative stock
    // is.
    return ParseNumber(stockText) < ParseNumber(minimumText);
}

}  // namespace zendor::app
