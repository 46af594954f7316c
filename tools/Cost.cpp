/*
 * Works out the raw-material costs of products from a database file and formats them as readable
 * lines or as CSV. productCosts opens the file and returns the list that app::cost computes. The
 * two counters and the two writers then work on that list alone, without a connection. A null
 * lineCost marks a line that could not be calculated, and gap gives both writers the same reason
 * for it.
 */
#include "tools/Cost.h"

#include "data/Transaction.h"
#include "tools/ToolDatabase.h"
#include "tools/ToolError.h"

namespace zendor::tools {

namespace {

const QString kNoPrice = "nincs ára egyik beszállítónál sem";
const QString kNoQuantity = "nincs megadva mennyiség";
const QString kNoPackagingPrice = "csomagolóár nincs a fájlban";

// A null key is spelled out, so a line with no component id reads "(Null)" in costText instead of
// showing empty parentheses.
QString keyText(const QVariant& key) {
    return key.isNull() ? QString("Null") : key.toString();
}

// Why a line has no cost, or "".
QString gap(const CostLine& line) {
    // The order of the tests decides which reason is told. A missing item comes first, so it is
    // named even when the line has no quantity or price either.
    if (line.itemMissing) {
        return (line.packaging ? "a csomagoló nincs a fájlban (CS_ID "
                               : "az alapanyag nincs a fájlban (A_ID ") +
               keyText(line.componentId) + ")";
    }
    // Every packaging line whose item exists ends here, whatever its quantity, so the tests below
    // concern raw materials alone.
    if (line.packaging) {
        return kNoPackagingPrice;
    }
    if (line.quantity.isNull()) {
        return kNoQuantity;
    }
    // With a null price and unknownSuppliers at 1, the reason names that supplier's id; with
    // unknownSuppliers at 0 the line falls through to kNoPrice.
    if (line.price.isNull() && line.unknownSuppliers > 0) {
        return "csak nem létező beszállítónál van ára (B_ID " + keyText(line.unknownSupplier) + ")";
    }
    // The empty result, for a line with both quantity and price, becomes the empty note cell in
    // costCsv.
    return line.price.isNull() ? kNoPrice : QString();
}

QString incomplete(const ProductCost& p) {
    return "hiányos: " + QString::number(p.missing) + " alapanyagsor nem számolható";
}

}  // namespace

QList<ProductCost> productCosts(const QString& path, std::optional<qlonglong> product) {
    const auto db = openReadOnly(path);
    requireTables(*db, {"Késztermék", "KésztermékAlapanyag", "KésztermékCsomagoló", "Alapanyag",
                        "Csomagoló", "AlapanyagÁrak", "Beszállítók", "Alapegységek"});
    // One snapshot: a price and its bill of materials are read as they stood
    // at one moment while the program may save beside the command.
    data::Transaction snapshot(*db, data::TransactionKind::Read);
    QList<ProductCost> costs = app::cost::productCosts(*db, product);
    // An empty list is an error only when one product was asked for. Without an id it is returned
    // as it is, and the writers produce output with no products in it.
    if (product && costs.isEmpty()) {
        throw ToolError("Nincs " + QString::number(*product) +
                        " azonosítójú késztermék a fájlban.");
    }
    return costs;
}

int missingItems(const QList<ProductCost>& costs) {
    int n = 0;
    for (const ProductCost& p : costs) {
        for (const CostLine& l : p.lines) {
            // Lines are counted, not distinct items: one deleted material used by two products
            // adds 2.
            n += l.itemMissing ? 1 : 0;
        }
    }
    return n;
}

int unpricedByUnknownSuppliers(const QList<ProductCost>& costs) {
    int n = 0;
    for (const ProductCost& p : costs) {
        for (const CostLine& l : p.lines) {
            // The bool adds 1 when all four conditions hold. Leaving out missing items keeps a
            // line from being counted here and in missingItems too. A line that also lacks its
            // quantity still counts, though gap then names the quantity.
            n += !l.packaging && !l.itemMissing && l.price.isNull() && l.unknownSuppliers > 0;
        }
    }
    return n;
}

// Names and units are the user's text: they are joined, never put through a
// format string, so a "%1" in a name stays as it is.
QString costText(const QList<ProductCost>& costs, const NumberStyle& style) {
    QString out;
    for (const ProductCost& p : costs) {
        const QString product = p.name + " (" + QString::number(p.id) + ")";
        out += product + ": 1000 doboz alapanyagköltsége\n";
        for (const CostLine& l : p.lines) {
            // trimmed drops the blank that joins quantity and unit when either is empty; an
            // unnamed component shows its key alone.
            QString text = product + " | " + (l.packaging ? "csomagoló" : "alapanyag") + ": " +
                           (l.component.isEmpty() ? QString() : l.component + " ") + "(" +
                           keyText(l.componentId) + ") | " +
                           (style.cell(l.quantity) + " " + l.unit).trimmed();
            if (!l.lineCost.isNull()) {
                text += " | " + style.money(l.price.toDouble()) + " Ft/" + l.unit + " | " +
                        l.supplier + " | " + style.money(l.lineCost.toDouble()) + " Ft";
            } else {
                text += " | " + gap(l);
            }
            out += "  " + text + '\n';
        }
        // Without this line, a product with no components would show a bare total and no reason
        // for it.
        if (p.lines.isEmpty()) {
            out += "  " + product + " | nincs összetevője\n";
        }
        out += "  " + product + " | összesen: " + style.money(p.total) + " Ft" +
               (p.missing > 0 ? " (" + incomplete(p) + ")" : QString()) + '\n';
    }
    return out;
}

QByteArray costCsv(const QList<ProductCost>& costs, const NumberStyle& style) {
    QList<QStringList> records;
    for (const ProductCost& p : costs) {
        const QString id = QString::number(p.id);
        for (const CostLine& l : p.lines) {
            records << QStringList{
                id,
                csvText(p.name),
                l.packaging ? "Csomagoló" : "Alapanyag",
                style.cell(l.componentId),
                csvText(l.component),
                style.cell(l.quantity),
                csvText(l.unit),
                l.price.isNull() ? QString() : style.money(l.price.toDouble()),
                csvText(l.supplier),
                l.lineCost.isNull() ? QString() : style.money(l.lineCost.toDouble()),
                gap(l)};
        }
        // The total row fills the same eleven columns as a component row: three cells, six empty
        // ones, then the total under "Sor költsége (Ft)" and the note. A column added to one needs
        // adding to the other and to the headings.
        records << QStringList{id,
                               csvText(p.name),
                               "Összesen",
                               "",
                               "",
                               "",
                               "",
                               "",
                               "",
                               style.money(p.total),
                               p.missing > 0 ? incomplete(p) : QString()};
    }
    return csvDocument({"Késztermék azonosító", "Késztermék", "Fajta", "Összetevő azonosító",
                        "Összetevő", "Mennyiség 1000 dobozra", "Egység", "Egységár (Ft)",
                        "Beszállító", "Sor költsége (Ft)", "Megjegyzés"},
                       records);
}

}  // namespace zendor::tools
