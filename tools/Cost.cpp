#include "tools/Cost.h"

#include "data/Transaction.h"
#include "tools/ToolDatabase.h"
#include "tools/ToolError.h"

namespace zendor::tools {

namespace {

const QString kNoPrice = "nincs ára egyik beszállítónál sem";
const QString kNoQuantity = "nincs megadva mennyiség";
const QString kNoPackagingPrice = "csomagolóár nincs a fájlban";

QString keyText(const QVariant& key) {
    return key.isNull() ? QString("Null") : key.toString();
}

// Why a line has no cost, or "".
QString gap(const CostLine& line) {
    if (line.itemMissing) {
        return (line.packaging ? "a csomagoló nincs a fájlban (CS_ID "
                               : "az alapanyag nincs a fájlban (A_ID ") +
               keyText(line.componentId) + ")";
    }
    if (line.packaging) {
        return kNoPackagingPrice;
    }
    if (line.quantity.isNull()) {
        return kNoQuantity;
    }
    if (line.price.isNull() && line.unknownSuppliers > 0) {
        return "csak nem létező beszállítónál van ára (B_ID " + keyText(line.unknownSupplier) + ")";
    }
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
    const QList<Row> products =
        product ? db->rows("SELECT K_ID, NEV FROM Késztermék WHERE K_ID = ?", {*product})
                : db->rows("SELECT K_ID, NEV FROM Késztermék ORDER BY K_ID");
    if (product && products.isEmpty()) {
        throw ToolError("Nincs " + QString::number(*product) +
                        " azonosítójú késztermék a fájlban.");
    }
    QList<ProductCost> costs;
    for (const Row& p : products) {
        ProductCost cost;
        cost.id = p.value(0).toLongLong();
        cost.name = p.value(1).toString();
        // The lowest price of each raw material, the supplier with the lowest
        // key among those who ask it. A price left behind by a deleted
        // supplier prices nothing; it is counted, and the lowest such
        // supplier key named, for a line that has no other price.
        const QList<Row> raw = db->rows(
            "SELECT x.A_ID, a.NEV, x.MENNYISEG, e.EGYSEG, a.A_ID IS NULL, "
            "(SELECT p.AR FROM AlapanyagÁrak p JOIN Beszállítók b ON b.B_ID = p.B_ID "
            " WHERE p.A_ID = x.A_ID AND p.AR IS NOT NULL ORDER BY p.AR, p.B_ID LIMIT 1), "
            "(SELECT b.B_NEV FROM AlapanyagÁrak p JOIN Beszállítók b ON b.B_ID = p.B_ID "
            " WHERE p.A_ID = x.A_ID AND p.AR IS NOT NULL ORDER BY p.AR, p.B_ID LIMIT 1), "
            "(SELECT count(*) FROM AlapanyagÁrak p WHERE p.A_ID = x.A_ID AND p.AR IS NOT NULL "
            " AND NOT EXISTS (SELECT 1 FROM Beszállítók b WHERE b.B_ID = p.B_ID)), "
            "(SELECT min(p.B_ID) FROM AlapanyagÁrak p WHERE p.A_ID = x.A_ID AND p.AR IS NOT "
            " NULL AND NOT EXISTS (SELECT 1 FROM Beszállítók b WHERE b.B_ID = p.B_ID)) "
            "FROM KésztermékAlapanyag x LEFT JOIN Alapanyag a ON a.A_ID = x.A_ID "
            "LEFT JOIN Alapegységek e ON e.E_ID = a.EGYSEG WHERE x.K_ID = ? ORDER BY x.KA_ID",
            {cost.id});
        for (const Row& r : raw) {
            CostLine line;
            line.componentId = r.value(0);
            line.component = r.value(1).toString();
            line.quantity = r.value(2);
            line.unit = r.value(3).toString();
            line.itemMissing = r.value(4).toBool();
            // A price left behind by a deleted raw material prices nothing.
            if (!line.itemMissing) {
                line.price = r.value(5);
                line.supplier = r.value(6).toString();
                line.unknownSuppliers = r.value(7).toInt();
                line.unknownSupplier = r.value(8);
            }
            if (!line.itemMissing && !line.quantity.isNull() && !line.price.isNull()) {
                line.lineCost = line.quantity.toDouble() * line.price.toDouble();
                cost.total += line.lineCost.toDouble();
            } else {
                ++cost.missing;
            }
            cost.lines << line;
        }
        const QList<Row> packaging = db->rows(
            "SELECT x.CS_ID, c.DESCRIPTION, x.MENNYISEG, e.EGYSEG, c.CS_ID IS NULL FROM "
            "KésztermékCsomagoló x LEFT JOIN Csomagoló c ON c.CS_ID = x.CS_ID "
            "LEFT JOIN Alapegységek e ON e.E_ID = c.EGYSEG WHERE x.K_ID = ? "
            "ORDER BY x.KCS_ID",
            {cost.id});
        for (const Row& r : packaging) {
            CostLine line;
            line.packaging = true;
            line.componentId = r.value(0);
            line.component = r.value(1).toString();
            line.quantity = r.value(2);
            line.unit = r.value(3).toString();
            line.itemMissing = r.value(4).toBool();
            cost.lines << line;
        }
        costs << cost;
    }
    return costs;
}

int missingItems(const QList<ProductCost>& costs) {
    int n = 0;
    for (const ProductCost& p : costs) {
        for (const CostLine& l : p.lines) {
            n += l.itemMissing ? 1 : 0;
        }
    }
    return n;
}

int unpricedByUnknownSuppliers(const QList<ProductCost>& costs) {
    int n = 0;
    for (const ProductCost& p : costs) {
        for (const CostLine& l : p.lines) {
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
