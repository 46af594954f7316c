/*
 * Fills a database with sample rows that refer to one another by fixed keys. The main tables' rows
 * are literal lists in the order of each table's columns; the two bills of materials are triples
 * of product, item and quantity. insertDemoData walks the lists and hands one row at a time to
 * insertRow, the main tables first and the bills of materials last. Since the keys are part of the
 * data, a key changed in one list has to be changed in every list that refers to it.
 */
#include <QVariantList>

#include "data/schema/SchemaDetail.h"

namespace zendor::data {

namespace {

// Stored as a database NULL, unlike the "" used in the same rows, which stores an empty text. The
// two are not interchangeable: a query for missing values finds the first and not the second.
const QVariant Null;

// The E_ID of a unit, found from its position in the list a new file is filled from: the first
// unit gives 0 + 1 = 1. The spelling has to match that list exactly, since a unit that is not
// found gives -1 + 1 = 0, which is no unit's key.
int unit(const char* text) {
    return static_cast<int>(detail::unitsOfMeasure().indexOf(QString::fromUtf8(text))) + 1;
}

// A_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, MIN_KESZLET, VTSZ, AFA_KAT, MEMO.
// Porcukor, Vaj, Dióbél, Kakaópor and Mák are below their minimum stock.
QList<QVariantList> rawMaterials() {
    // Built on each call, so unit() runs when the rows are wanted and not while the program's
    // static objects are being set up. The A_ID values are what the prices and the raw-material
    // bills refer to.
    return {
        {1, "Búzaliszt BL 55", "finomliszt", unit("kg"), 1850.0, 1000.0, "1101 00 15", 0.12,
         "25 kg-os zsákokban érkezik."},
        {2, "Kristálycukor", "", unit("kg"), 640.0, 400.0, "1701 99 10", 0.12, Null},
        {3, "Porcukor", "", unit("kg"), 85.5, 120.0, "1701 99 10", 0.12, Null},
        {4, "Zabpehely", "finomszemű", unit("kg"), 310.0, 150.0, "1104 12 90", 0.12, Null},
        {5, "Vaj 82%", "hűtve tárolandó", unit("kg"), 96.0, 150.0, "0405 10 11", 0.12,
         "Hűtőkamrában, 2–6 °C között tárolandó."},
        {6, "Napraforgó-étolaj", "", unit("l"), 240.0, 100.0, "1512 19 91", 0.12, Null},
        {7, "Tojáspor", "", unit("kg"), 42.0, 30.0, "0408 91 80", 0.12, Null},
        {8, "Akácméz", "magyar termelői", unit("kg"), 118.0, 80.0, "0409 00 00", 0.12, Null},
        {9, "Dióbél, felezett", "", unit("kg"), 35.5, 50.0, "0802 32 00", 0.12,
         "Beszerzés ősszel, a szüret után."},
        {10, "Étcsokoládé 70%", "pasztilla", unit("kg"), 64.0, 40.0, "1806 20 10", 0.25, Null},
        {11, "Kakaópor 20–22%", "", unit("kg"), 8.0, 20.0, "1805 00 00", 0.25, Null},
        {12, "Őrölt fahéj", "", unit("kg"), 4.2, 2.0, "0906 20 00", 0.12, Null},
        {13, "Ánizs, egész", "", unit("kg"), 1.8, 1.0, "0909 61 00", 0.12, Null},
        {14, "Szódabikarbóna", "", unit("kg"), 12.0, 5.0, "2836 30 00", 0.25, Null},
        {15, "Étkezési só", "jódozott", unit("kg"), 25.0, 10.0, "2501 00 91", 0.12, Null},
        {16, "Mák, kék", "", unit("kg"), 27.0, 30.0, "1207 91 90", 0.12, Null},
        {17, "Citromhéj, kandírozott", "", unit("kg"), 6.5, 5.0, "2006 00 31", 0.12, Null},
        {18, "Csokoládédarabka", "sütésálló", unit("kg"), 22.0, 15.0, "1806 90 31", 0.25, Null},
    };
}

// CS_ID, DESCRIPTION, MEMO, T_EGYSEG, T_MENNYISEG, EGYSEG, KESZLET, MIN_KESZLET.
// The 400 g box and the labels are below their minimum stock.
QList<QVariantList> packaging() {
    // T_MENNYISEG is how much one piece holds, counted in T_EGYSEG, while EGYSEG is the unit the
    // stock itself is counted in. A carton holds 12 boxes and a pallet 60 cartons, and the
    // quantities in kPackagingComponents are worked out from these two figures.
    return {
        {1, "Hajtogatott doboz, 200 g-os", "Négyszínnyomású, matt lakkozott.", unit("g"), 200.0,
         unit("db"), 18500.0, 10000.0},
        {2, "Hajtogatott doboz, 400 g-os", Null, unit("g"), 400.0, unit("db"), 6200.0, 8000.0},
        {3, "Belső fóliatasak, PP", Null, unit("g"), 200.0, unit("db"), 22000.0, 15000.0},
        {4, "Gyűjtőkarton, 12 dobozos", Null, unit("doboz"), 12.0, unit("db"), 1450.0, 800.0},
        {5, "Öntapadós címke, 60×40 mm", "Tekercsenként 1000 címke.", unit("db"), 1000.0,
         unit("tekercs"), 14.0, 20.0},
        {6, "Sztreccsfólia, 500 mm", Null, unit("m"), 300.0, unit("tekercs"), 9.0, 6.0},
        {7, "EUR raklap", "Cserélhető, visszaváltható.", unit("karton"), 60.0, unit("db"), 35.0,
         20.0},
        {8, "Ragasztószalag, barna", Null, unit("m"), 66.0, unit("tekercs"), 48.0, 24.0},
    };
}

// K_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, VTSZ, AFA_KAT, MEMO, AR .. AR5.
// The linzer is out of stock.
QList<QVariantList> products() {
    // Every product is counted in boxes, so the unit is looked up once. The five prices of a row
    // fall from AR to AR5, as in 489, 469, 449, 429, 399 for the first product.
    const int box = unit("doboz");
    return {
        {1, "Mézes-diós keksz 200 g", "kézműves", box, 1240.0, "1905 31 99", 0.12, Null, 489.0,
         469.0, 449.0, 429.0, 399.0},
        {2, "Zabpelyhes omlós keksz 200 g", "", box, 860.0, "1905 31 99", 0.12, Null, 399.0, 385.0,
         369.0, 349.0, 329.0},
        {3, "Csokoládés-ánizsos linzer 400 g", "", box, 0.0, "1905 31 99", 0.25,
         "Szezonális termék (október–december).", 899.0, 869.0, 839.0, 799.0, 759.0},
        {4, "Fahéjas mákos kifli 400 g", "", box, 312.0, "1905 90 45", 0.12, Null, 749.0, 725.0,
         699.0, 669.0, 639.0},
        {5, "Étcsokoládés zabszelet 200 g", "", box, 540.0, "1905 90 45", 0.25, Null, 549.0, 529.0,
         509.0, 489.0, 459.0},
        {6, "Diós-citromos ünnepi sütemény 400 g", "ünnepi", box, 75.0, "1905 90 45", 0.12,
         "Csak előrendelésre.", 1190.0, 1150.0, 1110.0, 1069.0, 999.0},
    };
}

// Bill of materials per 1000 boxes: (K_ID, A_ID, kg) and (K_ID, CS_ID, pieces).
struct Component {
    int product;
    // An A_ID or a CS_ID, depending on which of the two lists the triple stands in; the type
    // itself does not tell them apart.
    int item;
    double quantity;
};

// Quantities are for 1000 boxes: product 1 adds up to 207.7 kg of ingredients for 1000 boxes of
// 200 g, which is 200 kg of biscuits. A row's key is its position in the list, from 1 to 42, so a
// triple put in the middle shifts the keys of those after it.
const QList<Component> kRawComponents = {
    {1, 1, 95.0},  {1, 2, 30.0}, {1, 5, 35.0}, {1, 8, 22.0},  {1, 9, 20.0},  {1, 7, 4.5},
    {1, 14, 0.8},  {1, 15, 0.4}, {2, 4, 70.0}, {2, 1, 55.0},  {2, 2, 35.0},  {2, 5, 30.0},
    {2, 7, 3.0},   {2, 14, 0.6}, {2, 12, 0.5}, {3, 1, 190.0}, {3, 3, 70.0},  {3, 5, 110.0},
    {3, 10, 30.0}, {3, 13, 1.2}, {3, 7, 6.0},  {3, 17, 4.0},  {4, 1, 180.0}, {4, 16, 60.0},
    {4, 2, 55.0},  {4, 5, 90.0}, {4, 12, 2.5}, {4, 7, 8.0},   {4, 15, 0.8},  {5, 4, 90.0},
    {5, 10, 45.0}, {5, 8, 30.0}, {5, 6, 12.0}, {5, 18, 20.0}, {5, 15, 0.3},  {6, 1, 150.0},
    {6, 9, 80.0},  {6, 3, 60.0}, {6, 5, 85.0}, {6, 17, 8.0},  {6, 7, 7.0},   {6, 11, 5.0},
};

// For 1000 boxes, 1000 / 12 is 83.3, so 84 cartons are needed, and 84 / 60 gives 1.4 pallets. The
// 400 g products take two 200 g inner bags a box, hence 2000 bags against 1000 boxes.
const QList<Component> kPackagingComponents = {
    {1, 1, 1000.0}, {1, 3, 1000.0}, {1, 4, 84.0},   {1, 5, 1000.0}, {1, 7, 1.4},    {2, 1, 1000.0},
    {2, 3, 1000.0}, {2, 4, 84.0},   {2, 5, 1000.0}, {3, 2, 1000.0}, {3, 3, 2000.0}, {3, 4, 84.0},
    {3, 5, 1000.0}, {3, 7, 1.4},    {4, 2, 1000.0}, {4, 3, 2000.0}, {4, 4, 84.0},   {4, 8, 12.5},
    {5, 1, 1000.0}, {5, 3, 1000.0}, {5, 4, 84.0},   {5, 5, 1000.0}, {6, 2, 1000.0}, {6, 3, 2000.0},
    {6, 4, 84.0},   {6, 5, 1000.0}, {6, 6, 0.5},    {6, 7, 1.4},
};

// Key, name, postal code, address, site postal code, site address, tax number
// (10 digits), bank, account (24 digits), phone, fax, contact person.
QList<QVariantList> suppliers() {
    // Postal codes, tax numbers and accounts are text: a 24-digit account does not fit a 64-bit
    // integer. A supplier without a separate site or a fax has "" there, not Null. The first value
    // is the B_ID that the price rows name.
    return {
        {1, "Alföldi Malom Zrt.", "6000", "Kecskemét, Malom utca 3.", "", "", "1187654202",
         "K&H Bank Zrt.", "104020871234567600000000", "+36 76 555 0101", "", "Nagy Lajos"},
        {2, "Édes Kristály Cukorkereskedés Kft.", "1097", "Budapest, Gubacsi út 32.", "", "",
         "2398765643", "OTP Bank Nyrt.", "117050082034567812345679", "+36 1 555 0202",
         "+36 1 555 0203", "Tóth Ágnes"},
        {3, "Zöldmező Méhészet Bt.", "4032", "Debrecen, Egyetem sugárút 11.", "4030",
         "Debrecen, Határ út 5. (telephely)", "2265432209", "Takarékbank Zrt.",
         "603000070123456500000000", "+36 52 555 0303", "", "Szűcs Gergely"},
        {4, "Dunamenti Tejtermék Kft.", "2400", "Dunaújváros, Vasmű út 20.", "", "", "1354678401",
         "Erste Bank Hungary Zrt.", "116000060000000012345676", "+36 25 555 0404",
         "+36 25 555 0405", "Horváth Zsuzsanna"},
        {5, "Csomagolástechnika Hungária Kft.", "8200", "Veszprém, Ipar utca 7.", "8200",
         "Veszprém, Házgyári út 2. (raktár)", "2511230418", "Raiffeisen Bank Zrt.",
         "120100130012345600100006", "+36 88 555 0505", "+36 88 555 0506", "Őri Péter"},
        {6, "Ízvilág Fűszer-nagykereskedés Kft.", "9700", "Szombathely, Zanati út 24.", "", "",
         "1478523608", "CIB Bank Zrt.", "107000240456789500000000", "+36 94 555 0606", "",
         "Csizmadia Réka"},
    };
}

QList<QVariantList> customers() {
    // The same twelve columns in the same order as the suppliers, with keys that start again at 1
    // because the customers have a table of their own.
    return {
        {1, "Rózsakert Élelmiszer Diszkont Kft.", "1118", "Budapest, Budaörsi út 112.", "2040",
         "Budaörs, Szabadság út 150. (raktár)", "1456789612", "MBH Bank Nyrt.",
         "117730160123456500000000", "+36 1 555 0301", "", "Varga Tímea"},
        {2, "Ördögkonyha Vendéglátó Bt.", "7621", "Pécs, Király utca 19.", "", "", "2678901734",
         "OTP Bank Nyrt.", "117310010987654500000000", "+36 72 555 0302", "", "Pintér Ádám"},
        {3, "Zöldkosár Bioboltok Kft.", "9022", "Győr, Czuczor Gergely utca 4.", "", "",
         "1890123656", "Gránit Bank Zrt.", "121000110123456789012341", "+36 96 555 0303",
         "+36 96 555 0304", "Balogh Eszter"},
        {4, "Hajdúsági Pékáru-nagykereskedés Zrt.", "4220", "Hajdúböszörmény, Debreceni út 70.",
         "4220", "Hajdúböszörmény, Ipari park 3.", "2012345778", "K&H Bank Zrt.",
         "104000540000111122223333", "+36 52 555 0305", "+36 52 555 0306", "Kiss-Szabó Márton"},
    };
}

// AR_ID, A_ID, B_ID, AR (forints per unit).
QList<QVariantList> prices() {
    // Raw material 2 has two prices, 389 from supplier 2 and 405 from supplier 1, so an item can
    // be compared between suppliers. Items 14, 15 and 17 have no price, and supplier 5 appears in
    // no row.
    return {
        {1, 1, 1, 185.0},   {2, 2, 2, 389.0},    {3, 3, 2, 449.0},    {4, 4, 1, 420.0},
        {5, 5, 4, 2890.0},  {6, 7, 4, 3650.0},   {7, 8, 3, 2450.0},   {8, 9, 3, 4200.0},
        {9, 10, 6, 3890.0}, {10, 11, 6, 2990.0}, {11, 12, 6, 5400.0}, {12, 13, 6, 6800.0},
        {13, 2, 1, 405.0},  {14, 16, 6, 2350.0}, {15, 6, 1, 690.0},   {16, 18, 6, 3150.0},
    };
}

}  // namespace

namespace detail {

// Begins no transaction of its own, so whether a failure part of the way leaves the earlier rows
// behind is decided by the caller's.
void insertDemoData(engine::Connection& connection) {
    const auto insertAll = [&](const QString& table, const QList<QVariantList>& rows) {
        for (const QVariantList& row : rows) {
            insertRow(connection, table, row);
        }
    };
    // The rows that others point to go in first: prices name raw materials and suppliers, and the
    // bills of materials below name products, raw materials and packaging.
    insertAll("Alapanyag", rawMaterials());
    insertAll("Csomagoló", packaging());
    insertAll("Késztermék", products());
    insertAll("Beszállítók", suppliers());
    insertAll("Megrendelők", customers());
    insertAll("AlapanyagÁrak", prices());
    int key = 0;
    for (const Component& c : kRawComponents) {
        insertRow(connection, "KésztermékAlapanyag", {++key, c.product, c.item, c.quantity});
    }
    // The packaging bill is a separate table with its own keys, so counting starts again and its
    // rows get 1 to 28.
    key = 0;
    for (const Component& c : kPackagingComponents) {
        insertRow(connection, "KésztermékCsomagoló", {++key, c.product, c.item, c.quantity});
    }
}

}  // namespace detail
}  // namespace zendor::data
