/*
 * Records incoming goods as draft receipts, posts, reverses and prints them, and shows statements
 * of them by period. frmAlapBev is either browsing, when the list picks the receipt shown, or
 * editing, when lines gather in m_lines; EnableEditing() switches between the two. typed() builds
 * a document from the controls, saveClick() stores it in one transaction, and showDocument() puts
 * a stored one back into the controls. m_shown keeps the receipt as last loaded, so it tells a
 * draft from a posted receipt. The statement classes at the end pass their kind on to app
 * functions.
 */
#include "forms/frmBevetelezes.h"

#include <QKeySequence>
#include <QShortcut>

#include "app/NumberText.h"
#include "app/ReceiptDocuments.h"
#include "data/LedgerSchema.h"
#include "data/Transaction.h"
#include "data/Wording.h"
#include "forms/ProgramWindows.h"
#include "forms/base/DateBoxes.h"
#include "shell/Global.h"
#include "shell/Guard.h"
#include "ui/MessageBox.h"
#include "ui/PrintDialog.h"
#include "ui/Twips.h"

namespace zendor::forms {

using shell::on;
namespace ledger = app::ledger;

namespace {

// A statement window's width, twips: its widest grid (the period's nine
// columns) shown whole beside the vertical scroll bar.
constexpr int kStatementWidth = 11515;

}  // namespace

// Tells the user the command that adds the tables before it returns false, so a caller needs no
// message of its own and only has to stop.
bool receiptLedgerReady() {
    if (ledger::isLedgerPresent(*shell::AppDatabase)) {
        return true;
    }
    ui::msgBox(
        "Az adatbázisban még nincsenek meg a bevételezések táblái, ezért a "
        "bevételezések nem használhatók.\rA táblák hozzáadása (előtte másolat "
        "készül): zendor-db upgrade " +
            data::shownDatabase(shell::AppDatabase->path()),
        ui::MsgIcon::Information, ui::MsgButtons::Ok, QString());
    return false;
}

// --- frmAlapBev ---------------------------------------------------------------

frmAlapBev::frmAlapBev(ProgramWindows& windows)
    : Form(windows, FormDesign{"frmAlapBev", "Alapanyag bevételezés", 15120, 7470, {}}) {}

// The column is left empty in each row, so no control is tied to the database. The header boxes
// are filled by showDocument() and read by typed(), and the item boxes are read by addLine(). A
// new header box therefore has to be added to both of the first two, to clearReceipt() and to the
// list in EnableEditing().
QVector<Field> frmAlapBev::fields() {
    // clang-format off
    return {
        {{"Label3", "Szállítólevél/számla száma:", 4050, 1020}, QString(),
         ui::textBox(50), "txtPARTNER_SZAM", {4050, 1290, 2200, 285}, txtPARTNER_SZAM},
        {{"Label4", "Dátum:", 270, 1650}, QString(),
         ui::maskedBox(10, kDateMask), "mebDATUM", {270, 1920, 1200, 285}, mebDATUM},
        {{"Label5", "Átvevő:", 1650, 1650}, QString(),
         ui::textBox(100), "txtATVEVO", {1650, 1920, 2250, 285}, txtATVEVO},
        {{"Label6", "Megjegyzés:", 4050, 1650}, QString(),
         ui::memoBox(2000), "txtMEGJEGYZES", {4050, 1920, 2200, 570}, txtMEGJEGYZES},
        {{"Label8", "Alapanyag / csomagoló:", 270, 4860}, QString(),
         ui::comboBox(), "cmbTetel", {270, 5130, 2700, 315}, cmbTetel},
        {{"Label9", "Mennyiség:", 3060, 4860}, QString(),
         amountBox(app::PlainText), "mebMennyiseg", {3060, 5130, 1000, 285}, mebMennyiseg},
        {{"Label10", "Nettó egységár:", 4680, 4860}, QString(),
         amountBox(app::PlainText), "mebEgysegar", {4680, 5130, 1000, 285}, mebEgysegar},
        {{"Label11", "Sarzs:", 270, 5550}, QString(),
         ui::textBox(50), "txtSarzs", {270, 5820, 1500, 285}, txtSarzs},
        {{"Label12", "Minőségét megőrzi:", 1860, 5550}, QString(),
         ui::maskedBox(10, kDateMask), "mebLejarat", {1860, 5820, 1200, 285}, mebLejarat},
    };
    // clang-format on
}

void frmAlapBev::build(ui::Window* w) {
    // Each window built starts without a receipt and outside editing. Tol and Ig are left alone on
    // purpose, so that load() can offer the period used before.
    m_editing = false;
    m_shown.reset();
    m_lines.clear();
    Image1 = new ui::SunkenPanel(w, "Image1");
    ui::placeTwips(Image1, 90, 90, 6345, 6615);
    Image2 = new ui::SunkenPanel(w, "Image2");
    ui::placeTwips(Image2, 6525, 90, 8505, 6615);

    lblSzam = new ui::Label(w, "lblSzam");
    ui::moveTwips(lblSzam, 270, 270);
    auto* supplierLabel = new ui::Label(w, "Label2", "Beszállító:");
    ui::moveTwips(supplierLabel, 270, 1020);
    cmbBeszallito = new ui::ComboBox(w, "cmbBeszallito");
    ui::placeTwips(cmbBeszallito, 270, 1290, 3630, 315);
    m_fields.build(w, fields());
    auto* linesLabel = new ui::Label(w, "Label7", "Tételek:");
    ui::moveTwips(linesLabel, 270, 2670);
    fxgTetelek = new ui::Grid(w, "fxgTetelek",
                              "<Tétel|>Mennyiség|<Egység|>Egységár|>Érték|<Sarzs|<Lejárat", 2);
    ui::placeTwips(fxgTetelek, 270, 2940, 5985, 1830);
    lblEgyseg = new ui::Label(w, "lblEgyseg");
    ui::moveTwips(lblEgyseg, 4110, 5220);
    lblFt = new ui::Label(w, "lblFt", "Ft");
    ui::moveTwips(lblFt, 5730, 5220);
    cmdHozzaad = new ui::Button(w, "cmdHozzaad", "Hozzáad");
    ui::placeTwips(cmdHozzaad, 3150, 5820, 1005, 285);
    cmdTorol = new ui::Button(w, "cmdTorol", "Töröl");
    ui::placeTwips(cmdTorol, 4245, 5820, 1005, 285);
    lblOsszesen = new ui::Label(w, "lblOsszesen");
    ui::moveTwips(lblOsszesen, 270, 6300);

    Label1 = new ui::Label(w, "Label1", "Időszak:");
    ui::moveTwips(Label1, 6705, 270);
    mebTol = dateBox(w, "mebTol", 6705, 540);
    mebIg = dateBox(w, "mebIg", 8010, 540);
    cmdListaz = new ui::Button(w, "cmdListaz", "Listáz");
    ui::placeTwips(cmdListaz, 9315, 540, 1005, 285);
    fxgBizonylatok = new ui::Grid(w, "fxgBizonylatok", app::kReceiptListFormat, 2);
    // Every column of the list shown whole beside the scroll bar.
    ui::placeTwips(fxgBizonylatok, 6705, 990, 8145, 5535);

    // The buttons' row along the bottom, in their Tab order.
    const struct {
        // Points at the member that is to receive the button, so the loop can create, store and
        // place each one.
        QPointer<ui::Button>* button;
        const char* name;
        const char* caption;
        int left, width;
    } buttons[] = {
        {&cmdUj, "cmdUj", "Ú&j", 270, 1005},
        {&cmdMentes, "cmdMentes", "&Mentés", 1365, 1005},
        {&cmdVeglegesites, "cmdVeglegesites", "&Véglegesítés", 2460, 1275},
        {&cmdSztorno, "cmdSztorno", "&Sztornó", 3825, 1005},
        {&cmdMegsem, "cmdMegsem", "Mé&gsem", 4920, 1005},
        {&cmdKilep, "cmdKilep", "&Kilép", 6705, 1005},
        {&cmdHelp, "cmdHelp", "S&úgó", 13845, 1005},
    };
    for (const auto& b : buttons) {
        *b.button = new ui::Button(w, b.name, b.caption);
        ui::placeTwips(*b.button, b.left, 6840, b.width, 285);
    }
    // The panels are only a background; lowering them keeps them beneath the controls that stand
    // on them.
    Image1->lower();
    Image2->lower();

    const QVector<int> widths = app::receiptListWidths();
    for (int c = 0; c < widths.size(); ++c) {
        fxgBizonylatok->setColWidthTwips(c, widths[c]);
    }
    // The seven widths add up to 5900 twips, just within the grid's 5985. Widening one column
    // means narrowing another or enlarging the grid.
    const int lineWidths[] = {1400, 850, 650, 800, 800, 650, 750};
    for (int c = 0; c < 7; ++c) {
        fxgTetelek->setColWidthTwips(c, lineWidths[c]);
    }

    on(fxgBizonylatok, &QAbstractItemView::clicked, [this] { listClick(); });
    on(fxgBizonylatok, &ui::Grid::dblClick, [this] { listDblClick(); });
    on(cmdListaz, &QPushButton::clicked, [this] {
        // Tol and Ig change only when both boxes give a valid period; otherwise the former period
        // and its list stay.
        if (const auto period = typedPeriod(mebTol, mebIg)) {
            Tol = period->first;
            Ig = period->second;
            FillList();
        }
    });
    // Item and supplier share one handler, because the price offered belongs to the pair and
    // changes with either.
    on(cmbTetel, &ui::ComboBox::click, [this] { itemClick(); });
    on(cmbBeszallito, &ui::ComboBox::click, [this] { itemClick(); });
    on(cmdHozzaad, &QPushButton::clicked, [this] { addLine(); });
    on(cmdTorol, &QPushButton::clicked, [this] { removeLine(); });
    on(cmdUj, &QPushButton::clicked, [this] { newClick(); });
    on(cmdMentes, &QPushButton::clicked, [this] { saveClick(false); });
    on(cmdVeglegesites, &QPushButton::clicked, [this] { saveClick(true); });
    on(cmdSztorno, &QPushButton::clicked, [this] { reverseClick(); });
    on(cmdMegsem, &QPushButton::clicked, [this] { cancelClick(); });
    on(cmdKilep, &QPushButton::clicked, [this] { closeWindow(); });
    on(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), w), &QShortcut::activated,
       [this] { print(); });
    auto* deleteKey = new QShortcut(QKeySequence(Qt::Key_Delete), fxgBizonylatok);
    // The key works only while the list itself has the focus, so Delete pressed in a text box
    // still deletes text and not a draft.
    deleteKey->setContext(Qt::WidgetShortcut);
    on(deleteKey, &QShortcut::activated, [this] { deleteDraft(); });
}

// Only a draft may be deleted; a posted receipt is reversed instead.
void frmAlapBev::deleteDraft() {
    // The Delete key has no button that could be disabled, so the conditions are tested here; with
    // no receipt or a posted one shown the key does nothing.
    if (m_editing || !m_shown || !m_shown->isDraft()) {
        return;
    }
    if (ui::msgBox("Valóban törölni szeretné a bevételezés tervezetét?", ui::MsgIcon::Question,
                   ui::MsgButtons::YesNo, QString("Tervezet törlése")) != ui::MsgAnswer::Yes) {
        return;
    }
    ledger::deleteDraft(*shell::AppDatabase, m_shown->id);
    // m_shown still holds the deleted draft, so it is emptied before the list is read again and
    // the buttons are set.
    clearReceipt();
    FillList();
    browseButtons();
}

bool frmAlapBev::load() {
    // The combos have to be filled first, since clearReceipt() selects their first entries and
    // reads m_items.
    if (!fillCombos()) {
        return false;
    }
    // A valid period left from before is kept. Otherwise the list runs from monthStart() to today,
    // so FillList() always has two valid dates.
    if (!Tol.isValid() || !Ig.isValid()) {
        Tol = monthStart();
        Ig = QDate::currentDate();
    }
    mebTol->setValue(dateDigits(Tol));
    mebIg->setValue(dateDigits(Ig));
    clearReceipt();
    EnableEditing(false);
    FillList();
    return true;
}

void frmAlapBev::unload() {
    m_fields.forget();
    m_listed.clear();
    // fillCombos() appends to m_items, so items left here would appear twice after the next
    // load().
    m_items.clear();
    m_lines.clear();
    m_shown.reset();
}

// The suppliers (the own company is the receiver, never a supplier) and the
// items, raw materials by name, then packaging.
bool frmAlapBev::fillCombos() {
    QStringList names;
    QVector<qint32> keys;
    for (const QVariantList& r : shell::AppDatabase->rows(
             "SELECT B_ID, B_NEV FROM Beszállítók WHERE B_ID <> 0 ORDER BY B_NEV")) {
        names << r[1].toString();
        keys << r[0].toInt();
    }
    cmbBeszallito->addItems(names, keys);
    // A database made before the lots knows no lot-tracked item.
    const bool lots = data::holdsLotColumns(*shell::AppDatabase);
    // The LEFT JOIN keeps an item without a unit in the list, with an empty unit. Where the lot
    // columns are missing, NULL takes the place of SARZSOS: its toInt() is 0, so lotTracked
    // becomes false and the column positions stay the same.
    for (const QVariantList& r : shell::AppDatabase->rows(
             QString("SELECT Alapanyag.A_ID, Alapanyag.NEV, Alapegységek.EGYSEG, %1 FROM "
                     "Alapanyag LEFT JOIN Alapegységek ON Alapanyag.EGYSEG = Alapegységek.E_ID "
                     "ORDER BY Alapanyag.NEV")
                 .arg(lots ? "Alapanyag.SARZSOS" : "NULL"))) {
        m_items << Item{ledger::ItemKind::RawMaterial, r[0].toInt(), r[1].toString(),
                        r[2].toString(), r[3].toInt() != 0};
    }
    for (const QVariantList& r : shell::AppDatabase->rows(
             QString("SELECT Csomagoló.CS_ID, Csomagoló.DESCRIPTION, Alapegységek.EGYSEG, %1 FROM "
                     "Csomagoló LEFT JOIN Alapegységek ON Csomagoló.EGYSEG = Alapegységek.E_ID "
                     "ORDER BY Csomagoló.DESCRIPTION")
                 .arg(lots ? "Csomagoló.SARZSOS" : "NULL"))) {
        m_items << Item{ledger::ItemKind::Packaging, r[0].toInt(), r[1].toString(), r[2].toString(),
                        r[3].toInt() != 0};
    }
    // Without any item no line could be entered, so load() gives up. A missing supplier does not
    // stop it; the combo then has nothing selected and ValidateFields() refuses the save.
    if (m_items.isEmpty()) {
        ui::msgBox("Az 'Alapanyag' és a 'Csomagoló' tábla még nem tartalmaz adatokat!",
                   ui::MsgIcon::Information, ui::MsgButtons::Ok, QString());
        return false;
    }
    names.clear();
    keys.clear();
    for (int i = 0; i < m_items.size(); ++i) {
        const Item& item = m_items[i];
        names << (item.kind == ledger::ItemKind::Packaging ? item.name + " (csomagoló)"
                                                           : item.name);
        // The combo's data is the position in m_items, not a database key, because a raw material
        // and a packaging material may have the same number. With two raw materials and one
        // packaging material the keys are 0, 1 and 2, and 2 leads to the packaging whatever its
        // CS_ID is.
        keys << i;
    }
    cmbTetel->addItems(names, keys);
    return true;
}

// Fills the grid and m_listed side by side, so that grid row n belongs to m_listed[n - 1];
// anything that reorders or filters one must do the same to the other. The two dates are bound
// twice because the statement has two pairs of placeholders.
void frmAlapBev::FillList() {
    const QString from = Tol.toString(Qt::ISODate);
    const QString to = Ig.toString(Qt::ISODate);
    QVector<QStringList> cells;
    m_listed.clear();
    for (const QVariantList& r :
         shell::AppDatabase->rows(app::receiptListSql(), {from, to, from, to})) {
        cells << app::receiptListCells(r);
        m_listed << ListedDocument{r[0].toString() == "T", r[1].toInt()};
    }
    fxgBizonylatok->fill(cells);
    if (cells.isEmpty()) {
        // Keeps the heading and one blank row when the period holds no receipt.
        fxgBizonylatok->setRows(2);
    }
}

void frmAlapBev::listClick() {
    if (m_editing) {
        return;
    }
    // Row 0 is the heading, so it gives -1 here. The blank row of an empty list gives 0, which the
    // size test refuses.
    const int row = fxgBizonylatok->row() - 1;
    if (row < 0 || row >= m_listed.size()) {
        return;
    }
    const ListedDocument listed = m_listed[row];
    // Drafts and posted receipts live in separate tables with their own keys, so the id alone does
    // not identify a receipt; the flag chooses which table is read.
    const std::optional<ledger::Document> doc =
        listed.draft ? ledger::loadDraft(*shell::AppDatabase, listed.id)
                     : ledger::loadDocument(*shell::AppDatabase, listed.id);
    if (!doc) {
        ui::msgBox("Nem találtam...");
        return;
    }
    // Set before browseButtons(), which needs it to decide on "Sztornó". For a draft the query is
    // skipped, since only a posted receipt can have a reversal.
    m_reversed = !listed.draft && ledger::reversalOf(*shell::AppDatabase, listed.id) != 0;
    showDocument(*doc);
    browseButtons();
}

// A draft is edited as an editor's row is: by a double click.
void frmAlapBev::listDblClick() {
    // Works on the receipt that listClick() loaded into m_shown. A posted receipt is never opened
    // for editing.
    if (m_editing || !m_shown || !m_shown->isDraft()) {
        return;
    }
    EnableEditing(true);
    txtPARTNER_SZAM->setFocus();
}

void frmAlapBev::showDocument(const ledger::Document& d) {
    m_shown = d;
    lblSzam->setCaption(
        d.isDraft() ? QString("Bizonylatszám: ") + app::kDraftMark
                    : "Bizonylatszám: " + d.number +
                          (d.reverses != 0 ? QString(" ") + app::kReversalMark : QString()));
    // A draft without a supplier, or a supplier no longer in the combo, leaves nothing selected.
    // Otherwise the previous receipt's supplier would seem to belong to this one and would be
    // saved with it.
    if (d.partnerId.isNull() || !shell::SelectComboItemById(cmbBeszallito, d.partnerId.toInt())) {
        cmbBeszallito->setListIndex(-1);
    }
    txtPARTNER_SZAM->setText(d.partnerNumber);
    mebDATUM->setValue(dateDigits(d.date));
    txtATVEVO->setText(d.receivedBy);
    txtMEGJEGYZES->setText(d.note);
    // m_lines is the working copy that addLine() and removeLine() change; the lines inside m_shown
    // stay as they were loaded.
    m_lines = d.lines;
    showLines();
}

void frmAlapBev::showLines() {
    QVector<QStringList> cells;
    double total = 0;
    for (const ledger::Line& l : m_lines) {
        QString name;
        QString unit;
        // Kind and id are compared together, as either kind may use the same id. A line whose item
        // is no longer listed is still shown, with empty name and unit.
        for (const Item& item : m_items) {
            if (item.kind == l.kind && item.id == l.itemId) {
                name = item.name;
                unit = item.unit;
            }
        }
        const QVariant value = app::lineValue(l.quantity, l.unitPrice);
        // A null value counts as 0 in the total but shows as an empty cell. Lines worth 1200 and
        // 300 and one without a value give a total of 1500.
        total += value.toDouble();
        cells << QStringList{
            name,
            app::PlainText(l.quantity),
            unit,
            l.unitPrice.isNull() ? QString() : app::FixedTwoDecimals(l.unitPrice.toDouble()),
            value.isNull() ? QString() : app::FixedTwoDecimals(value.toDouble()),
            l.lot.toString(),
            l.bestBefore.isNull() ? QString() : app::receiptDateText(l.bestBefore.toString())};
    }
    fxgTetelek->fill(cells);
    if (cells.isEmpty()) {
        fxgTetelek->setRows(2);
    }
    lblOsszesen->setCaption("Nettó összesen: " + app::FixedTwoDecimals(total) + " Ft");
}

void frmAlapBev::clearReceipt() {
    // With m_shown empty, typed() leaves the id at its default and saveClick() creates a new draft
    // instead of changing the one shown before.
    m_shown.reset();
    m_reversed = false;
    m_lines.clear();
    lblSzam->setCaption("Bizonylatszám: új bevételezés");
    cmbBeszallito->setListIndex(cmbBeszallito->listCount() > 0 ? 0 : -1);
    txtPARTNER_SZAM->setText(QString());
    mebDATUM->setValue(dateDigits(QDate::currentDate()));
    txtATVEVO->setText(QString());
    txtMEGJEGYZES->setText(QString());
    cmbTetel->setListIndex(0);
    mebMennyiseg->setValue("0");
    clearLot();
    // Comes after the supplier and the item are selected, since the price offered belongs to that
    // pair.
    itemClick();
    showLines();
}

// The two lists are opposites: the receipt's controls work while editing, the list and the period
// while browsing. Because the list is disabled during editing, m_shown cannot change under the
// typing. cmdSztorno is in neither list, as it also depends on the receipt shown; browseButtons()
// sets it.
void frmAlapBev::EnableEditing(bool flag) {
    m_editing = flag;
    for (QWidget* c : std::initializer_list<QWidget*>{
             cmbBeszallito, txtPARTNER_SZAM, mebDATUM, txtATVEVO, txtMEGJEGYZES, cmbTetel,
             mebMennyiseg, mebEgysegar, txtSarzs, mebLejarat, cmdHozzaad, cmdTorol, cmdMentes,
             cmdVeglegesites, cmdMegsem}) {
        c->setEnabled(flag);
    }
    for (QWidget* c : std::initializer_list<QWidget*>{fxgBizonylatok, mebTol, mebIg, cmdListaz,
                                                      cmdUj, cmdKilep}) {
        c->setEnabled(!flag);
    }
    browseButtons();
}

// Only a posted receipt that no other reverses, and that reverses none, can
// be reversed.
void frmAlapBev::browseButtons() {
    cmdSztorno->setEnabled(!m_editing && m_shown && !m_shown->isDraft() && m_shown->reverses == 0 &&
                           !m_reversed);
}

// The unit of the item chosen, and its price from the supplier where one
// is stored.
void frmAlapBev::itemClick() {
    const int index = cmbTetel->listIndex();
    if (index < 0 || index >= m_items.size()) {
        lblEgyseg->setCaption(QString());
        return;
    }
    const Item& item = m_items[cmbTetel->itemData(index)];
    lblEgyseg->setCaption(item.unit);
    const std::optional<QVariant> price = storedPrice(item);
    if (price) {
        mebEgysegar->showStored(*price);
    } else {
        // Without a stored price the box goes back to 0, so the price of the item chosen before is
        // not carried over to this one.
        mebEgysegar->setValue("0");
    }
}

// No selection is -1 and not 0, because 0 is the key of the own company's row in Beszállítók.
qint32 frmAlapBev::selectedSupplier() const {
    const int index = cmbBeszallito->listIndex();
    return index < 0 ? -1 : cmbBeszallito->itemData(index);
}

std::optional<QVariant> frmAlapBev::storedPrice(const Item& item) const {
    const qint32 supplier = selectedSupplier();
    // Prices are kept for raw materials only, so packaging has none to look up, and without a
    // supplier there is no pair. A row whose AR is null counts as no price too, so a caller never
    // gets a null back.
    if (item.kind != ledger::ItemKind::RawMaterial || supplier < 0) {
        return std::nullopt;
    }
    const QList<QVariantList> rows = shell::AppDatabase->rows(
        "SELECT AR FROM AlapanyagÁrak WHERE (A_ID = ?) AND (B_ID = ?)", {item.id, supplier});
    if (rows.isEmpty() || rows[0][0].isNull()) {
        return std::nullopt;
    }
    return rows[0][0];
}

// Always returns false, so that a check can end with "return refuse(...)". The focus may be null
// when no single box is to blame.
bool frmAlapBev::refuse(const QString& message, QWidget* focus) {
    ui::msgBox(message);
    if (focus != nullptr) {
        focus->setFocus();
    }
    return false;
}

void frmAlapBev::addLine() {
    const int index = cmbTetel->listIndex();
    if (index < 0) {
        refuse("Válassza ki a tételt!", cmbTetel);
        return;
    }
    if (mebMennyiseg->refuseTooLarge() || mebEgysegar->refuseTooLarge()) {
        return;
    }
    // A box that holds no number gives 0 here and is refused along with zero and negative
    // quantities.
    const double quantity = mebMennyiseg->number().toDouble();
    if (quantity <= 0) {
        refuse("A mennyiségnek nullánál nagyobbnak kell lennie!", mebMennyiseg);
        return;
    }
    const QVariant price = mebEgysegar->number();
    if (price.toDouble() < 0) {
        refuse("Az egységár nem lehet negatív!", mebEgysegar);
        return;
    }
    const Item item = m_items[cmbTetel->itemData(index)];
    // The lot as typed; a best-before that is no date is refused, not dropped.
    const QString lot = txtSarzs->text();
    std::optional<QDate> bestBefore;
    // An empty box means no best-before date, which is allowed for an item that is not
    // lot-tracked.
    if (!mebLejarat->value().isEmpty()) {
        bestBefore = typedDate(mebLejarat);
        if (!bestBefore) {
            refuse(
                "Hibás minőségmegőrzési idő! A dátumot év, hónap, nap sorrendben adja meg "
                "(például 2027.01.31.).",
                mebLejarat);
            return;
        }
    }
    // A lot-tracked item needs both the lot and the date. The focus goes to the lot box if that is
    // blank, otherwise to the date box.
    if (item.lotTracked && (ui::isBlank(lot) || !bestBefore)) {
        refuse(QString("%1 '%2' sarzskövetett: adja meg a beszállító sarzsszámát és a "
                       "minőségmegőrzési időt!")
                   .arg(data::capitalized(data::article(item.name)), item.name),
               ui::isBlank(lot) ? static_cast<QWidget*>(txtSarzs) : mebLejarat);
        return;
    }
    ledger::Line line;
    line.kind = item.kind;
    line.itemId = item.id;
    line.quantity = quantity;
    line.unitPrice = price.isNull() ? QVariant() : QVariant(price.toDouble());
    line.lot = ui::isBlank(lot) ? QVariant() : QVariant(lot);
    line.bestBefore = bestBefore ? QVariant(bestBefore->toString(Qt::ISODate)) : QVariant();
    m_lines << line;
    showLines();
    // Row 0 is the heading, so the line just added stands in the row equal to the line count: the
    // third line is in row 3.
    fxgTetelek->setRow(static_cast<int>(m_lines.size()));
    // Asked after the line has been added, so the answer decides only about the supplier's price;
    // the line keeps the typed one either way.
    offerSupplierPrice(item, line.unitPrice);
    // Only quantity and lot are cleared. Item and price stay, so the same item can be entered
    // again with another lot.
    mebMennyiseg->setValue("0");
    clearLot();
    cmbTetel->setFocus();
}

void frmAlapBev::clearLot() {
    txtSarzs->setText(QString());
    mebLejarat->setValue(QString());
}

// A price typed for a raw material that differs from the supplier's stored
// one (or where none is stored) may become the supplier's price.
void frmAlapBev::offerSupplierPrice(const Item& item, const QVariant& typed) {
    const qint32 supplier = selectedSupplier();
    // An empty price or one of 0 is never offered, so it cannot overwrite a real supplier price.
    if (item.kind != ledger::ItemKind::RawMaterial || supplier < 0 || typed.isNull() ||
        typed.toDouble() == 0) {
        return;
    }
    const std::optional<QVariant> stored = storedPrice(item);
    // Asks only when there is something to change: with 120 stored, typing 120 ends here, while
    // typing 125 brings up the question.
    if (stored && stored->toDouble() == typed.toDouble()) {
        return;
    }
    const QString price = app::FixedTwoDecimals(typed.toDouble());
    const QString question =
        stored ? QString(
                     "A beírt egységár (%1 Ft) eltér a beszállító tárolt árától (%2 "
                     "Ft).\rTárolja a beszállító új áraként?")
                     .arg(price, app::FixedTwoDecimals(stored->toDouble()))
               : QString(
                     "A beszállítónak nincs tárolt ára erre az alapanyagra.\rTárolja a "
                     "beírt egységárat (%1 Ft) a beszállító áraként?")
                     .arg(price);
    if (ui::msgBox(question, ui::MsgIcon::Question, ui::MsgButtons::YesNo,
                   QString("Beszállítói ár")) != ui::MsgAnswer::Yes) {
        return;
    }
    // The raw material held first, so that two workstations storing a
    // price for the same pair never both find none and insert two rows.
    data::Database& db = *shell::AppDatabase;
    // Only noted inside the transaction and reported after it, so that no lock is held while a
    // message waits for the user.
    qint32 missingCounter = 0;
    {
        data::Transaction t(db);
        db.lockRow("Alapanyag", "A_ID", item.id);
        // Looked up again, because another workstation may have stored a price while the question
        // was open. If so, that row is updated and no second one is inserted.
        const QList<QVariantList> rows = db.rows(
            "SELECT AR_ID FROM AlapanyagÁrak WHERE (A_ID = ?) AND (B_ID = ?)", {item.id, supplier});
        if (!rows.isEmpty()) {
            db.writeRow("UPDATE AlapanyagÁrak SET AR = ? WHERE AR_ID = ?",
                        {typed.toDouble(), rows[0][0]}, data::Operation::Update);
        } else {
            const qint32 key = db.takeNextKey("AlapanyagÁrak");
            // A key of 0 means that the counter has no row in Seq; nothing is inserted then, and
            // the receipt's line is not affected.
            if (key == 0) {
                missingCounter = 1;
            } else {
                db.execute("INSERT INTO AlapanyagÁrak (AR_ID, A_ID, B_ID, AR) VALUES (?, ?, ?, ?)",
                           {key, item.id, supplier, typed.toDouble()}, data::Operation::Insert);
            }
        }
        t.commit();
    }
    if (missingCounter != 0) {
        ui::msgBox(
            "Az ár nem menthető: a 'Seq' táblából hiányzik az 'AlapanyagÁrak' számláló "
            "sora.\rHelyreállítás: zendor-db check --repair");
    }
}

void frmAlapBev::removeLine() {
    const int row = fxgTetelek->row() - 1;
    if (row < 0 || row >= m_lines.size()) {
        return;
    }
    // Changes the working copy only. The stored draft keeps the line until the next save, so
    // "Mégsem" brings it back.
    m_lines.removeAt(row);
    showLines();
}

void frmAlapBev::newClick() {
    clearReceipt();
    EnableEditing(true);
    cmbBeszallito->setFocus();
}

void frmAlapBev::cancelClick() {
    // A copy, because showDocument() and clearReceipt() both replace m_shown.
    const std::optional<ledger::Document> shown = m_shown;
    EnableEditing(false);
    if (shown && shown->isDraft()) {
        // The draft as stored, which the typing never reached.
        const auto stored = ledger::loadDraft(*shell::AppDatabase, shown->id);
        if (stored) {
            showDocument(*stored);
        } else {
            // The draft is no longer stored, so the window returns to an empty receipt instead of
            // showing one that does not exist.
            clearReceipt();
        }
    } else if (shown) {
        showDocument(*shown);
    } else {
        clearReceipt();
    }
    browseButtons();
    fxgBizonylatok->setFocus();
}

// The box holds bare digits in the order year, month, day: 20270131 gives 31 January 2027, while
// 20270231 or a date typed halfway gives nothing.
std::optional<QDate> frmAlapBev::typedDate(ui::MaskedEdit* box) const {
    const QDate date = QDate::fromString(box->value(), "yyyyMMdd");
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

ledger::Document frmAlapBev::typed() const {
    ledger::Document d;
    d.type = ledger::DocType::Receipt;
    // The id of the draft being edited is carried over so that the save changes it; a new receipt
    // keeps the default id, which saveClick() takes as "no draft yet". An invalid date would come
    // out as a null QDate, so ValidateFields() has to run first.
    if (m_shown && m_shown->isDraft()) {
        d.id = m_shown->id;
    }
    const qint32 supplier = selectedSupplier();
    d.partnerId = supplier < 0 ? QVariant() : QVariant(supplier);
    d.partnerNumber = txtPARTNER_SZAM->text();
    d.date = typedDate(mebDATUM).value_or(QDate());
    d.receivedBy = txtATVEVO->text();
    d.note = txtMEGJEGYZES->text();
    d.lines = m_lines;
    return d;
}

// Stops at the first fault and puts the focus on its box. The header has to be complete even for a
// draft; POSTING only adds the demand for at least one line, so a draft may be saved without
// lines.
bool frmAlapBev::ValidateFields(bool posting) {
    if (selectedSupplier() < 0) {
        return refuse("Válassza ki a beszállítót!", cmbBeszallito);
    }
    if (ui::isBlank(txtPARTNER_SZAM->text())) {
        return refuse("Adja meg a beszállító szállítólevelének vagy számlájának számát!",
                      txtPARTNER_SZAM);
    }
    const std::optional<QDate> date = typedDate(mebDATUM);
    if (!date) {
        return refuse(kBadDate, mebDATUM);
    }
    // Today is still accepted; only a later date is refused.
    if (*date > QDate::currentDate()) {
        return refuse("A bevételezés dátuma nem lehet későbbi a mai napnál!", mebDATUM);
    }
    if (ui::isBlank(txtATVEVO->text())) {
        return refuse("Adja meg, ki vette át az árut!", txtATVEVO);
    }
    if (posting && m_lines.isEmpty()) {
        return refuse("A bevételezésnek még nincs tétele: adja meg az átvett alapanyagokat!",
                      cmbTetel);
    }
    return true;
}

// Another receipt of the same supplier bearing the same number: a posted
// one that stands (neither reversed nor a reversal), or another draft.
QString frmAlapBev::duplicateOf(const ledger::Document& r) const {
    data::Database& db = *shell::AppDatabase;
    // A receipt that was reversed does not count, nor does the reversal itself, so after a
    // reversal the supplier's number can be entered again on a corrected receipt.
    const QList<QVariantList> posted = db.rows(
        "SELECT SZAM, DATUM FROM Bizonylat WHERE TIPUS = 'BE' AND B_ID = ? AND PARTNER_SZAM = ? "
        "AND STORNO_BIZ_ID IS NULL AND NOT EXISTS (SELECT 1 FROM Bizonylat S WHERE "
        "S.STORNO_BIZ_ID = Bizonylat.BIZ_ID)",
        {r.partnerId, r.partnerNumber});
    if (!posted.isEmpty()) {
        return QString(
                   "Ennek a beszállítónak ez a szállítólevél- vagy számlaszáma már "
                   "szerepel a(z) %1 bevételezésen (%2)!")
            .arg(posted[0][0].toString(), app::receiptDateText(posted[0][1].toString()));
    }
    // The draft's own id is left out, or saving a draft a second time would find itself as the
    // duplicate. A new receipt comes with id 0, so it is compared with the stored drafts of that
    // supplier.
    const QList<QVariantList> drafts = db.rows(
        "SELECT DATUM FROM Tervezet WHERE TIPUS = 'BE' AND B_ID = ? AND PARTNER_SZAM = ? AND "
        "TZ_ID <> ?",
        {r.partnerId, r.partnerNumber, r.id});
    if (!drafts.isEmpty()) {
        return QString(
                   "Ennek a beszállítónak ez a szállítólevél- vagy számlaszáma már "
                   "szerepel egy bevételezés tervezetén (%1)!")
            .arg(app::receiptDateText(drafts[0][0].toString()));
    }
    return {};
}

// "Mentés" stores the draft; "Véglegesítés" stores and posts it, in one
// transaction with the look-up of the supplier's number, so that nothing is
// written when any step is refused.
void frmAlapBev::saveClick(bool post) {
    if (!m_editing || !ValidateFields(post)) {
        return;
    }
    const ledger::Document receipt = typed();
    // m_shown still holds the draft as it was loaded, before the typing. updateDraft() gets it
    // beside the new content; a new receipt has no such earlier state.
    const std::optional<ledger::Document> asRead =
        m_shown && m_shown->isDraft() ? m_shown : std::nullopt;
    data::Database& db = *shell::AppDatabase;
    QString duplicate;
    qint32 draftId = receipt.id;
    std::optional<ledger::Posted> posted;
    try {
        data::Transaction t(db);
        if (draftId != 0) {
            // The existing draft is locked before the look-up and the update, so both work on a
            // row that other programs cannot change in between.
            db.lockRow("Tervezet", "TZ_ID", draftId);
        }
        duplicate = duplicateOf(receipt);
        // With a duplicate found, nothing is written and commit() is not reached. The message
        // waits until the transaction has ended, and the window stays in editing with everything
        // typed.
        if (duplicate.isEmpty()) {
            if (draftId == 0) {
                draftId = ledger::createDraft(db, receipt);
            } else {
                ledger::updateDraft(db, receipt, asRead ? &*asRead : nullptr);
            }
            if (post) {
                // Uses draftId and not receipt.id, since a new receipt got its key only from
                // createDraft() just above.
                posted = ledger::postDraft(db, draftId, userName());
            }
            t.commit();
        }
    } catch (const ledger::Refused& refused) {
        // The transaction object is already gone when this runs, so no lock is held during the
        // message. Editing goes on with the typed content, as EnableEditing(false) comes only
        // after a successful save.
        refuse(refused.message(), nullptr);
        return;
    }
    if (!duplicate.isEmpty()) {
        refuse(duplicate, txtPARTNER_SZAM);
        return;
    }
    const QString notice = db.takeNotice();
    if (!notice.isEmpty()) {
        ui::msgBox(notice, ui::MsgIcon::Information, ui::MsgButtons::Ok, QString());
    }
    // Read back from the database and not taken from the typed document, because a posted receipt
    // has its own id and a number that the boxes never held.
    const std::optional<ledger::Document> saved =
        posted ? ledger::loadDocument(db, posted->id) : ledger::loadDraft(db, draftId);
    EnableEditing(false);
    // The list shows the receipt saved, its date within the period.
    if (saved) {
        widenPeriod(Tol, Ig, saved->date, mebTol, mebIg);
    }
    FillList();
    if (saved) {
        // A receipt saved or posted just now has no reversal yet, so a flag left from the receipt
        // shown earlier must not disable "Sztornó".
        m_reversed = false;
        showDocument(*saved);
        // listedRow() gives a grid row. Its 0 can stand for "not listed", because row 0 is the
        // heading.
        if (const int row = listedRow(m_listed, saved->isDraft(), saved->id)) {
            fxgBizonylatok->setRow(row);
        }
    }
    browseButtons();
    fxgBizonylatok->setFocus();
}

void frmAlapBev::reverseClick() {
    if (m_editing || !m_shown || m_shown->isDraft()) {
        return;
    }
    const QString question =
        QString(
            "Valóban sztornózni szeretné a(z) %1 bevételezést?\rA sztornó bizonylat a "
            "tételeit ellentétes előjellel megismétli, és a készletből kivezeti.")
            .arg(m_shown->number);
    if (ui::msgBox(question, ui::MsgIcon::Question, ui::MsgButtons::YesNo,
                   QString("Bevételezés sztornózása")) != ui::MsgAnswer::Yes) {
        return;
    }
    std::optional<ledger::Posted> posted;
    try {
        // The result identifies the new reversing document, not the receipt that was reversed;
        // that is the one loaded and shown below.
        posted = ledger::reverse(*shell::AppDatabase, m_shown->id, userName());
    } catch (const ledger::Refused& refused) {
        refuse(refused.message(), nullptr);
        return;
    }
    FillList();
    const auto reversal = ledger::loadDocument(*shell::AppDatabase, posted->id);
    if (reversal) {
        // Nothing reverses the new document, so the flag is cleared. "Sztornó" stays off all the
        // same, because the document shown is itself a reversal and browseButtons() tests for
        // that.
        m_reversed = false;
        showDocument(*reversal);
        // The period is not widened here as it is after a save, so a reversal dated outside it is
        // shown without a row being selected.
        if (const int row = listedRow(m_listed, false, reversal->id)) {
            fxgBizonylatok->setRow(row);
        }
    }
    browseButtons();
}

// A posted receipt as the tool prints it; every print after the first is
// marked as a copy.
void frmAlapBev::print() {
    // Ctrl+P can be pressed at any time, so this explains what is missing instead of doing
    // nothing.
    if (!m_shown || m_shown->isDraft() || m_editing) {
        ui::msgBox("Csak véglegesített bevételezés nyomtatható: válassza ki a listából!");
        return;
    }
    data::Database& db = *shell::AppDatabase;
    const app::ReceiptDocument document = app::readReceipt(db, m_shown->id);
    // Has to be asked before the print is recorded, otherwise the first print would already be
    // marked as a copy.
    const bool copy = app::receiptPrinted(db, m_shown->id);
    // Recorded only when printPrintout() reports success, so a print given up in the dialog does
    // not turn the next one into a copy.
    if (ui::printPrintout(app::receiptPrintout(document, copy, QDate::currentDate()), window())) {
        app::recordReceiptPrint(db, m_shown->id, userName());
    }
}

// --- the statements -------------------------------------------------------

frmBevKimutatas::frmBevKimutatas(ProgramWindows& windows, app::ReceiptStatement statement)
    : PeriodStatement(windows, app::receiptStatementLayout(statement).formName,
                      app::receiptStatementLayout(statement).caption,
                      {app::receiptStatementLayout(statement).title,
                       app::receiptStatementLayout(statement).format,
                       app::receiptStatementLayout(statement).colWidths, kStatementWidth}),
      m_statement(statement) {}

// This class and the two after it only fix the statement kind; everything that differs between
// them comes from the app functions through m_statement.
frmBevKimAlap::frmBevKimAlap(ProgramWindows& windows)
    : frmBevKimutatas(windows, app::ReceiptStatement::ByItem) {}
frmBevKimIdo::frmBevKimIdo(ProgramWindows& windows)
    : frmBevKimutatas(windows, app::ReceiptStatement::Period) {}
frmBevKimBesz::frmBevKimBesz(ProgramWindows& windows)
    : frmBevKimutatas(windows, app::ReceiptStatement::BySupplier) {}

// The statement's lines in one read, its rows built in one pass.
app::StatementRows frmBevKimutatas::statementRows(const QDate& from, const QDate& to) {
    return app::receiptStatementRows(
        m_statement, app::receiptStatementLines(*shell::AppDatabase, m_statement, from, to));
}

app::Printout frmBevKimutatas::printout(const QVector<QStringList>& shown, const QDate& from,
                                        const QDate& to) {
    // Prints the rows as shown in the grid and does not query again, so receipts posted in the
    // meantime do not make the paper differ from the screen.
    return app::receiptStatementPrintout(m_statement, shown, from, to, QDate::currentDate());
}

QString frmBevKimutatas::nothingInPeriod() const {
    return app::kNoReceiptsInPeriod;
}

}  // namespace zendor::forms
