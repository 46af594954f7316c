/*
 * Picks the statement behind each stock report, gives the positions of its stock and minimum
 * fields, and judges from those two values whether a row is low.
 */
#include "data/StockRules.h"

namespace zendor::data {

namespace {

// Null and text that is no number count as 0, so an empty minimum flags only a negative stock.
double quantity(const QVariant& value) {
    if (value.isNull()) {
        return 0;
    }
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? d : 0;
}

}  // namespace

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

int stockField(StockReport report) {
    return report == StockReport::Packaging ? 2 : 3;
}

// -1 means the report has no minimum field, so test for it before indexing.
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

// The limit itself is enough: with a minimum of 5, a stock of 5 passes and 4 is low.
bool isLowStock(StockReport report, const QVariant& stock, const QVariant& minimum) {
    if (report == StockReport::FinishedProducts) {
        return quantity(stock) <= 0;
    }
    return quantity(stock) < quantity(minimum);
}

}  // namespace zendor::data
