/*
 * Checks the digits of tax numbers, bank accounts and VTSZ codes, and the VAT category of items.
 * checkNumbers first gives up on a damaged database, then reads the two partner tables and the two
 * item tables and puts the values of each row through the rules. The two number rules return the
 * reason for a failure as a phrase, or an empty string, and checkNumbers builds the sentence
 * around it. Both share digitsProblem, which strips separators, and weightedSum. Wrong numbers and
 * codes become warnings; a VAT category that is not recognised becomes an error.
 */
#include "tools/NumberChecks.h"

#include <functional>

#include "app/NumberText.h"
#include "app/VatCategory.h"
#include "tools/Check.h"

namespace zendor::tools {

namespace {

// Expects nothing but the digits 0 to 9. The weights repeat after four places: 12345676 gives
// 9+14+9+4+45+42+21+6 = 150, a multiple of 10, so its eighth digit is right.
int weightedSum(QStringView digits) {
    static const int weights[] = {9, 7, 3, 1};
    int sum = 0;
    for (int i = 0; i < digits.size(); ++i) {
        sum += (digits[i].unicode() - '0') * weights[i % 4];
    }
    return sum;
}

// RULE's problem with the digits of TEXT, its blanks and hyphens left out;
// a text holding anything else fails, an empty one passes.
QString digitsProblem(const QString& text, const std::function<QString(const QString&)>& rule) {
    QString digits;
    for (const QChar c : text) {
        if (c >= '0' && c <= '9') {
            digits += c;
        } else if (c != ' ' && c != '-') {
            return "nem csak számjegyekből áll";
        }
    }
    // The rule is called with at least one digit; a text of blanks and hyphens passes like an
    // empty one.
    return digits.isEmpty() ? QString() : rule(digits);
}

struct Table {
    QString name;
    QString phrase;  // "a 'Beszállítók' tábla", as it starts a sentence
};

// The article is part of the phrase because it depends on the name: 'Az' before the vowel of
// Alapanyag, 'A' before the other three.
const Table kSuppliers{"Beszállítók", "A 'Beszállítók' tábla"};
const Table kCustomers{"Megrendelők", "A 'Megrendelők' tábla"};
const Table kRawMaterials{"Alapanyag", "Az 'Alapanyag' tábla"};
const Table kProducts{"Késztermék", "A 'Késztermék' tábla"};

// Ends in the possessive and a space, so callers append the column and its fault directly.
QString rowOf(const Table& t, const QVariant& key, const QVariant& name) {
    return t.phrase + " " + rowByName(key, name) + " sorának ";
}

// Null is spelled out because toString() would leave the brackets of the message empty.
QString shownValue(const QVariant& v) {
    if (v.isNull()) {
        return "Null";
    }
    return v.typeId() == QMetaType::Double ? app::PlainText(v.toDouble()) : v.toString();
}

// The rows of SQL, or none when the table cannot be read.
QList<QVariantList> readable(data::Database& db, const QString& sql) {
    try {
        return db.rows(sql);
    } catch (const data::DbError&) {
        return {};
    }
}

}  // namespace

QString taxNumberProblem(const QString& text) {
    return digitsProblem(text, [](const QString& digits) -> QString {
        // Tested first, so that left(8) below has eight digits to take.
        if (digits.size() < 8) {
            return "8 számjegynél rövidebb, nincs ellenőrző számjegye";
        }
        // The weights of the first seven digits are 9, 7, 3, 1, 9, 7, 3 and the
        // check digit's is 1: it is right when the eight sum to a multiple of 10.
        if (weightedSum(QStringView(digits).left(8)) % 10 != 0) {
            return "a 8. számjegye nem az első hét számjegy ellenőrző számjegye";
        }
        return {};
    });
}

QString bankAccountProblem(const QString& text) {
    return digitsProblem(text, [](const QString& digits) -> QString {
        if (digits.size() != 16 && digits.size() != 24) {
            return "nem 16 vagy 24 számjegyű";
        }
        if (weightedSum(QStringView(digits).left(8)) % 10 != 0) {
            return "az első nyolc számjegy ellenőrző számjegye nem egyezik";
        }
        // mid(8) starts a new count, so the ninth digit has weight 9 again; this part is 8 or 16
        // digits long.
        if (weightedSum(QStringView(digits).mid(8)) % 10 != 0) {
            return "a 9–" + QString::number(digits.size()) +
                   ". számjegy ellenőrző számjegye nem egyezik";
        }
        return {};
    });
}

// Unlike digitsProblem, this refuses a hyphen. An empty text passes.
bool vtszIsDigitsAndBlanks(const QString& text) {
    for (const QChar c : text) {
        if (c != ' ' && (c < '0' || c > '9')) {
            return false;
        }
    }
    return true;
}

NumberFindings checkNumbers(data::Database& db) {
    NumberFindings found;
    // What damaged pages hold reads as anything: check names the damage.
    try {
        if (!db.damage(data::StructureCheck::Quick).isEmpty()) {
            return found;
        }
    } catch (const data::DbError&) {
        return found;
    }
    QStringList partners;
    for (const auto& [table, key] :
         {std::pair{kSuppliers, "B_ID"}, std::pair{kCustomers, "M_ID"}}) {
        // The key is selected first, so ORDER BY 1 sorts by it, and r.value(0) to r.value(3)
        // follow the order of the select list.
        const QString sql = QString(
                                "SELECT %1, B_ADOSZAM, B_BANKSZAMLASZAM, B_NEV FROM %2 "
                                "ORDER BY 1")
                                .arg(key, table.name);
        for (const QVariantList& r : readable(db, sql)) {
            const QString tax = r.value(1).toString();
            const QString account = r.value(2).toString();
            // A null column reads as an empty text and passes.
            if (const QString why = taxNumberProblem(tax); !why.isEmpty()) {
                partners << rowOf(table, r.value(0), r.value(3)) + "adószáma (" + tax +
                                ") hibás: " + why + ".";
            }
            if (const QString why = bankAccountProblem(account); !why.isEmpty()) {
                partners << rowOf(table, r.value(0), r.value(3)) + "bankszámlaszáma (" + account +
                                ") hibás: " + why + ".";
            }
        }
    }
    appendCapped(found.warnings, partners, "hasonló figyelmeztetés a partnerek számairól.");

    QStringList codes, rates;
    for (const auto& [table, key] :
         {std::pair{kRawMaterials, "A_ID"}, std::pair{kProducts, "K_ID"}}) {
        const QString sql =
            QString("SELECT %1, VTSZ, AFA_KAT, NEV FROM %2 ORDER BY 1").arg(key, table.name);
        for (const QVariantList& r : readable(db, sql)) {
            if (!vtszIsDigitsAndBlanks(r.value(1).toString())) {
                codes << rowOf(table, r.value(0), r.value(3)) + "VTSZ-száma (" +
                             r.value(1).toString() + ") nem csak számjegyekből és szóközökből áll.";
            }
            if (app::vatCategoryIndex(r.value(2)) < 0) {
                rates << rowOf(table, r.value(0), r.value(3)) + "AFA_KAT oszlopa (" +
                             shownValue(r.value(2)) +
                             ") nem 0.25 és nem 0.12: a szerkesztő ezt a sort „A rekordhoz "
                             "tartozó áfa kategória nem szerepel a nyílvántartásban!!” "
                             "üzenettel mutatja.";
            }
        }
    }
    appendCapped(found.warnings, codes, "hasonló figyelmeztetés a VTSZ-számokról.");
    appendCapped(found.errors, rates, "hasonló hiba az áfa kategóriákról.");
    // The lines carry values from the database, so control characters are escaped once here, in
    // the finished text of both lists.
    for (QStringList* lines : {&found.warnings, &found.errors}) {
        for (QString& line : *lines) {
            line = withControlsEscaped(line);
        }
    }
    return found;
}

}  // namespace zendor::tools
