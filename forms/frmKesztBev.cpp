/*
 * Records production runs: the user picks a product and a number of boxes, the form proposes the
 * materials used, and the run is stored as a draft or posted to the stock ledger. m_production
 * holds the run, m_planned its plan, and m_rows the two merged for the grids. Changes to the lines
 * go into m_production first, and showLines() then redraws both tabs. m_editing separates browsing
 * from editing, while m_filling marks the form's own writes to the boxes so that the handlers
 * ignore them. A posted run is not edited but reversed by a further document.
 */
#include "forms/frmKesztBev.h"

#include <QKeySequence>
#include <QShortcut>
#include <cmath>

#include "app/BatchCost.h"
#include "app/NumberText.h"
#include "app/ReceiptDocuments.h"
#include "app/ReceiptReports.h"
#include "data/LedgerSchema.h"
#include "data/Transaction.h"
#include "forms/ProgramWindows.h"
#include "forms/base/DateBoxes.h"
#include "forms/frmBevetelezes.h"
#include "shell/Global.h"
#include "shell/Guard.h"
#include "ui/MessageBox.h"
#include "ui/PrintDialog.h"
#include "ui/Twips.h"

namespace zendor::forms {

using shell::on;
namespace ledger = app::ledger;
namespace production = app::production;
using ledger::ItemKind;

namespace {

// Quantities are sums of doubles, and 0.1 + 0.2 already misses 0.3 by a tiny amount. Differences
// up to this size count as none.
constexpr double kTolerance = 1e-9;

}  // namespace

frmKesztBev::frmKesztBev(ProgramWindows& windows)
    : Form(windows, FormDesign{"frmKesztBev", "Késztermék bevételezés", 15120, 8100, {}}) {}

// Each entry ties a label to its box, the box's place and the member that refers to it afterwards.
// The first seven describe the run; the last two, under the tabs, edit the line chosen there.
QVector<Field> frmKesztBev::fields() {
    // clang-format off
    return {
        {{"Label2", "Késztermék:", 270, 600}, QString(),
         ui::comboBox(), "cmbTermek", {270, 870, 3030, 315}, cmbTermek},
        {{"Label3", "Gyártott doboz:", 3420, 600}, QString(),
         amountBox(app::PlainText), "mebDoboz", {3420, 870, 1200, 285}, mebDoboz},
        {{"Label4", "Dátum:", 4740, 600}, QString(),
         ui::maskedBox(10, kDateMask), "mebDATUM", {4740, 870, 1200, 285}, mebDATUM},
        {{"Label5", "Sarzsszám:", 270, 1260}, QString(),
         ui::textBox(50), "txtSARZS", {270, 1530, 1800, 285}, txtSARZS},
        {{"Label6", "Minőségét megőrzi:", 2190, 1260}, QString(),
         ui::maskedBox(10, kDateMask), "mebLEJARAT", {2190, 1530, 1500, 285}, mebLEJARAT},
        {{"Label7", "Felelős:", 3810, 1260}, QString(),
         ui::textBox(100), "txtATVEVO", {3810, 1530, 2130, 285}, txtATVEVO},
        {{"Label8", "Megjegyzés:", 270, 1920}, QString(),
         ui::memoBox(2000), "txtMEGJEGYZES", {270, 2190, 5670, 450}, txtMEGJEGYZES},
        {{"Label9", "Tényleges mennyiség:", 2340, 6390}, QString(),
         amountBox(app::PlainText), "mebTenyleges", {2340, 6660, 1200, 285}, mebTenyleges},
        {{"Label10", "Sarzs:", 4290, 6390}, QString(),
         ui::comboBox(), "cmbSarzs", {4290, 6660, 2040, 315}, cmbSarzs},
    };
    // clang-format on
}

void frmKesztBev::build(ui::Window* w) {
    // The form object outlives its window, so the state of an earlier showing is dropped before
    // the controls are made anew.
    m_editing = false;
    m_shown.reset();
    Image1 = new ui::SunkenPanel(w, "Image1");
    ui::placeTwips(Image1, 90, 90, 8130, 7065);
    Image2 = new ui::SunkenPanel(w, "Image2");
    ui::placeTwips(Image2, 8310, 90, 6720, 7065);

    lblSzam = new ui::Label(w, "lblSzam");
    ui::moveTwips(lblSzam, 270, 270);
    m_fields.build(w, fields());

    sstFelhasznalas = new ui::TabContainer(w, "sstFelhasznalas");
    ui::placeTwips(sstFelhasznalas, 270, 2790, 7770, 3465);
    sstFelhasznalas->addPage("Felhasznált alapanyagok");
    sstFelhasznalas->addPage("Felhasznált csomagoló anyagok");
    const QString format =
        "<Megnevezés|<Egység|>1000 dobozra|>Tervezett|>Készlet|>Tényleges|<Sarzs";
    fxgAlapanyagok = new ui::Grid(w, "fxgAlapanyagok", format);
    sstFelhasznalas->placeOnTab(fxgAlapanyagok, 0, 360, 3240, 7590, 2925);
    fxgCsomagolok = new ui::Grid(w, "fxgCsomagolok", format);
    sstFelhasznalas->placeOnTab(fxgCsomagolok, 1, 360, 3240, 7590, 2925);
    sstFelhasznalas->setCurrentIndex(0);
    // Every heading shown whole beside the scroll bar.
    const int widths[] = {1650, 700, 1200, 900, 900, 1000, 950};
    // The widths add up to 7300 of the grid's 7590 twips, which leaves 290 for the scroll bar.
    // Widening one column means narrowing another.
    for (int c = 0; c < 7; ++c) {
        fxgAlapanyagok->setColWidthTwips(c, widths[c]);
        fxgCsomagolok->setColWidthTwips(c, widths[c]);
    }
    lblTetel = new ui::Label(w, "lblTetel");
    ui::moveTwips(lblTetel, 270, 6690);
    lblEgyseg = new ui::Label(w, "lblEgyseg");
    ui::moveTwips(lblEgyseg, 3600, 6720);

    Label1 = new ui::Label(w, "Label1", "Időszak:");
    ui::moveTwips(Label1, 8490, 270);
    mebTol = dateBox(w, "mebTol", 8490, 540);
    mebIg = dateBox(w, "mebIg", 9795, 540);
    cmdListaz = new ui::Button(w, "cmdListaz", "Listáz");
    ui::placeTwips(cmdListaz, 11100, 540, 1005, 285);
    fxgBizonylatok = new ui::Grid(w, "fxgBizonylatok", app::kProductionListFormat, 2);
    ui::placeTwips(fxgBizonylatok, 8490, 990, 6360, 5985);
    const QVector<int> listWidths = app::productionListWidths();
    for (int c = 0; c < listWidths.size(); ++c) {
        fxgBizonylatok->setColWidthTwips(c, listWidths[c]);
    }

    // The buttons' row along the bottom, in their Tab order.
    const struct {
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
        {&cmdNyomkovetes, "cmdNyomkovetes", "&Nyomkövetés...", 8490, 1455},
        {&cmdKilep, "cmdKilep", "&Kilép", 10035, 1005},
        {&cmdHelp, "cmdHelp", "S&úgó", 13845, 1005},
    };
    for (const auto& b : buttons) {
        *b.button = new ui::Button(w, b.name, b.caption);
        ui::placeTwips(*b.button, b.left, 7290, b.width, 285);
    }
    Image1->lower();
    Image2->lower();

    on(fxgBizonylatok, &QAbstractItemView::clicked, [this] { listClick(); });
    on(fxgBizonylatok, &ui::Grid::dblClick, [this] { listDblClick(); });
    on(cmdListaz, &QPushButton::clicked, [this] {
        // Tol and Ig change only after both dates have passed, so a refused entry leaves the last
        // good period in force for later calls of FillList(). The first bad box gets the focus,
        // and a period of a single day is allowed.
        const QDate f = QDate::fromString(mebTol->value(), "yyyyMMdd");
        const QDate t = QDate::fromString(mebIg->value(), "yyyyMMdd");
        if (!f.isValid() || !t.isValid()) {
            refuse(kBadDate, f.isValid() ? mebIg : mebTol);
        } else if (f > t) {
            refuse("Az időszak kezdete nem lehet későbbi a végénél!", mebTol);
        } else {
            Tol = f;
            Ig = t;
            FillList();
        }
    });
    on(cmbTermek, &ui::ComboBox::click, [this] { productClick(); });
    // Replanning reads the database, so it waits until the box is left instead of following each
    // key.
    on(mebDoboz, &ui::MaskedEdit::lostFocus, [this] { boxesChanged(); });
    on(mebDATUM, &ui::MaskedEdit::lostFocus, [this] { dateChanged(); });
    on(fxgAlapanyagok, &QAbstractItemView::clicked, [this] { lineChosen(ItemKind::RawMaterial); });
    on(fxgCsomagolok, &QAbstractItemView::clicked, [this] { lineChosen(ItemKind::Packaging); });
    on(mebTenyleges, &ui::MaskedEdit::lostFocus, [this] { quantityTyped(); });
    on(cmbSarzs, &ui::ComboBox::click, [this] { lotChosen(); });
    on(cmdUj, &QPushButton::clicked, [this] { newClick(); });
    on(cmdMentes, &QPushButton::clicked, [this] { saveClick(false); });
    on(cmdVeglegesites, &QPushButton::clicked, [this] { saveClick(true); });
    on(cmdSztorno, &QPushButton::clicked, [this] { reverseClick(); });
    on(cmdMegsem, &QPushButton::clicked, [this] { cancelClick(); });
    on(cmdNyomkovetes, &QPushButton::clicked, [this] {
        // Only a posted run is traced, and only when somebody has set the callback.
        if (!m_editing && m_shown && !m_shown->isDraft() && onTraceLot) {
            onTraceLot(m_production.lot);
        }
    });
    on(cmdKilep, &QPushButton::clicked, [this] { exitClick(); });
    on(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), w), &QShortcut::activated,
       [this] { print(); });
    auto* deleteKey = new QShortcut(QKeySequence(Qt::Key_Delete), fxgBizonylatok);
    // Limits the key to the list having the focus; with a wider context, Delete pressed in a text
    // box could be taken for deleting the draft.
    deleteKey->setContext(Qt::WidgetShortcut);
    on(deleteKey, &QShortcut::activated, [this] { deleteDraft(); });
}

bool frmKesztBev::load() {
    if (!fillProducts()) {
        return false;
    }
    // unload() leaves the period alone, so a later showing lists the same one again; the first
    // starts with the current month up to today.
    if (!Tol.isValid() || !Ig.isValid()) {
        Tol = monthStart();
        Ig = QDate::currentDate();
    }
    mebTol->setValue(dateDigits(Tol));
    mebIg->setValue(dateDigits(Ig));
    // Comes after fillProducts(), since it takes the first product of the combo box as the
    // default, and before EnableEditing(), whose button states depend on m_shown.
    clearProduction();
    EnableEditing(false);
    FillList();
    return true;
}

void frmKesztBev::unload() {
    m_fields.forget();
    m_listed.clear();
    m_planned.clear();
    m_rows.clear();
    m_rowsA.clear();
    m_rowsC.clear();
    m_lots.clear();
    m_edited.clear();
    // Dropped with the window, so a change to an item's lot tracking is seen at the next showing.
    m_tracked.clear();
    m_shown.reset();
    m_production = {};
}

bool frmKesztBev::fillProducts() {
    QStringList names;
    QVector<qint32> keys;
    for (const QVariantList& r :
         shell::AppDatabase->rows("SELECT K_ID, NEV FROM Késztermék ORDER BY NEV")) {
        // The two lists run in parallel: the key at position i belongs to the name at position i.
        names << r[1].toString();
        keys << r[0].toInt();
    }
    if (names.isEmpty()) {
        ui::msgBox("A 'Késztermék' tábla még nem tartalmaz adatokat!", ui::MsgIcon::Information,
                   ui::MsgButtons::Ok, QString());
        return false;
    }
    cmbTermek->addItems(names, keys);
    return true;
}

void frmKesztBev::FillList() {
    const QString from = Tol.toString(Qt::ISODate);
    const QString to = Ig.toString(Qt::ISODate);
    QVector<QStringList> cells;
    m_listed.clear();
    for (const QVariantList& r :
         shell::AppDatabase->rows(app::productionListSql(), {from, to, from, to})) {
        cells << app::productionListCells(r);
        // Kept in step with the grid, so that grid row n is m_listed[n - 1]. A "T" in the first
        // column marks a draft, and the second column is its id.
        m_listed << ListedDocument{r[0].toString() == "T", r[1].toInt()};
    }
    fxgBizonylatok->fill(cells);
    if (cells.isEmpty()) {
        // Leaves one blank row under the heading. A click on it does nothing, as listClick() finds
        // no entry in m_listed for it.
        fxgBizonylatok->setRows(2);
    }
}

void frmKesztBev::listClick() {
    if (m_editing) {
        return;
    }
    const int row = fxgBizonylatok->row() - 1;
    if (row < 0 || row >= m_listed.size()) {
        return;
    }
    // Copied, because FillList() below empties m_listed.
    const ListedDocument listed = m_listed[row];
    data::Database& db = *shell::AppDatabase;
    // Drafts and posted documents are read by different functions, so the id alone does not say
    // which one is meant.
    const std::optional<ledger::Document> doc =
        listed.draft ? ledger::loadDraft(db, listed.id) : ledger::loadDocument(db, listed.id);
    if (!doc) {
        // Deleted or posted by another workstation meanwhile.
        refuse("A gyártás időközben törlődött vagy megváltozott; a lista frissült.", nullptr);
        FillList();
        return;
    }
    // Asked only for posted runs, and before browseButtons(), which offers the reversal according
    // to it.
    m_reversed = !listed.draft && ledger::reversalOf(db, listed.id) != 0;
    showDocument(*doc);
    browseButtons();
}

// A draft is edited as an editor's row is: by a double click.
void frmKesztBev::listDblClick() {
    // The first click of the pair has already loaded the row through listClick(), so m_shown is
    // the run under the pointer.
    if (m_editing || !m_shown || !m_shown->isDraft()) {
        return;
    }
    EnableEditing(true);
    mebDoboz->setFocus();
}

void frmKesztBev::showDocument(const ledger::Document& d) {
    m_shown = d;
    m_production = production::fromDocument(d);
    m_edited.clear();
    // An empty proposal makes proposeBatch() replace only empty fields, so a lot or best-before
    // date stored with the document survives a change of its date.
    m_proposedLot.clear();
    m_proposedBestBefore = {};
    lblSzam->setCaption(
        d.isDraft() ? QString("Bizonylatszám: ") + app::kDraftMark
                    : "Bizonylatszám: " + d.number +
                          (d.reverses != 0 ? QString(" ") + app::kReversalMark : QString()));
    // Has to come before the comparison below, which needs the plan it loads into m_planned.
    showProduction();
    // What a stored draft holds was set by someone: a later change of the
    // boxes keeps an item whose quantity differs from its plan.
    if (d.isDraft()) {
        // An item may be spread over several lots, so its lines are added up first. With a plan of
        // 12, lines of 8 and 4 count as untouched, while 8 and 3 give 11 and mark the item as
        // edited.
        for (const production::PlannedLine& p : m_planned) {
            double actual = 0;
            for (const ledger::Line& l : m_production.consumption) {
                if (l.kind == p.kind && l.itemId == p.itemId) {
                    actual += l.quantity;
                }
            }
            if (std::abs(actual - p.planned) > kTolerance) {
                m_edited.insert(itemKey(p.kind, p.itemId));
            }
        }
    }
}

// The fields from m_production, and its lines against the plan.
void frmKesztBev::showProduction() {
    // Without this flag, filling the boxes could set off productClick() and the other handlers as
    // if the user had typed.
    m_filling = true;
    const production::Production& p = m_production;
    // A run without a product, or with one the list does not hold, is shown with nothing selected.
    if (p.productId == 0 || !shell::SelectComboItemById(cmbTermek, p.productId)) {
        cmbTermek->setListIndex(-1);
    }
    mebDoboz->setValue(p.boxes > 0 ? QString::number(p.boxes) : QString("0"));
    mebDATUM->setValue(dateDigits(p.date));
    txtSARZS->setText(p.lot);
    mebLEJARAT->setValue(dateDigits(p.bestBefore));
    txtATVEVO->setText(p.responsible);
    txtMEGJEGYZES->setText(p.note);
    // The number of boxes the lines on show were planned for; boxesChanged() compares the typed
    // number with it.
    m_boxes = p.boxes;
    // A posted run shows its own plan; a draft's is the bill of materials.
    m_planned = p.productId == 0 ? QList<production::PlannedLine>()
                : m_shown && !m_shown->isDraft()
                    ? production::postedPlan(*shell::AppDatabase, *m_shown)
                    : production::plannedLines(*shell::AppDatabase, p.productId, p.boxes);
    m_filling = false;
    showLines();
}

QString frmKesztBev::itemKey(ItemKind kind, qint32 itemId) const {
    // The kind is part of the key because raw materials and packaging come from separate tables,
    // where the same id can occur in both.
    return ledger::kindCode(kind) + QString::number(itemId);
}

bool frmKesztBev::lotTracked(ItemKind kind, qint32 itemId) {
    const QString key = itemKey(kind, itemId);
    const auto found = m_tracked.constFind(key);
    // Answers from the cache where it can, since showLines() may ask again at every redraw; an
    // item not yet known costs one query.
    if (found != m_tracked.constEnd()) {
        return *found;
    }
    const bool tracked = production::isLotTracked(*shell::AppDatabase, kind, itemId);
    m_tracked.insert(key, tracked);
    return tracked;
}

// Both tabs; the rows of an item short of stock (or of a lot-tracked item
// without its lot) in red.
void frmKesztBev::showLines() {
    const QList<ledger::Line>& lines = m_production.consumption;
    // A row refers to its line by index, with a negative index for a planned item that has no
    // line. Whatever adds or removes lines must therefore rebuild the rows through this method.
    m_rows = app::consumptionRows(*shell::AppDatabase, m_planned, lines);
    // Stock is compared with what the whole item takes, not a single line. With 40 in stock, lots
    // of 30 and 25 make 55, and both rows turn red although each would fit alone.
    QHash<QString, double> used;
    for (const ledger::Line& l : lines) {
        used[itemKey(l.kind, l.itemId)] += l.quantity;
    }
    QVector<QStringList> cellsA;
    QVector<QStringList> cellsC;
    QVector<bool> redA;
    QVector<bool> redC;
    m_rowsA.clear();
    m_rowsC.clear();
    for (int i = 0; i < m_rows.size(); ++i) {
        const app::ConsumptionRow& r = m_rows[i];
        const ledger::Line* line = r.line >= 0 ? &lines[r.line] : nullptr;
        const QString key = itemKey(r.kind, r.itemId);
        // The tolerance keeps an item that uses up its stock exactly from turning red. A lot is
        // demanded only of lines that take something, so a line with zero may go without one.
        const bool red = r.stock + kTolerance < used.value(key) ||
                         (line != nullptr && line->lot.isNull() && line->quantity > 0 &&
                          lotTracked(r.kind, r.itemId));
        const QStringList cells{
            r.name,
            r.unit,
            r.perThousand.isNull() ? QString() : app::PlainText(r.perThousand.toDouble()),
            r.planned.isNull() ? QString() : app::PlainText(r.planned.toDouble()),
            app::PlainText(r.stock),
            app::PlainText(line != nullptr ? line->quantity : 0),
            line != nullptr ? line->lot.toString() : QString()};
        // m_rowsA and m_rowsC lead from a tab's row back to m_rows. If m_rows holds raw,
        // packaging, raw, they become {0, 2} and {1}, and lineChosen() reads them that way.
        if (r.kind == ItemKind::Packaging) {
            cellsC << cells;
            redC << red;
            m_rowsC << i;
        } else {
            cellsA << cells;
            redA << red;
            m_rowsA << i;
        }
    }
    const auto fill = [](ui::Grid* grid, const QVector<QStringList>& cells,
                         const QVector<bool>& red) {
        // Filling may move the current row, so it is remembered here and set again below if the
        // new list is long enough.
        const int row = grid->row();
        grid->fill(cells);
        if (cells.isEmpty()) {
            grid->setRows(2);
        }
        for (int r = 0; r < red.size(); ++r) {
            if (red[r]) {
                for (int c = 0; c < grid->cols(); ++c) {
                    // Row 0 is the heading, hence the r + 1.
                    grid->setCellForeColor(r + 1, c, Qt::red);
                }
            }
        }
        if (row >= 1 && row <= cells.size()) {
            grid->setRow(row);
        }
    };
    fill(fxgAlapanyagok, cellsA, redA);
    fill(fxgCsomagolok, cellsC, redC);
    // The chosen row is an index into m_rows, so it is given up when the new list is too short for
    // it.
    if (m_editRow >= m_rows.size()) {
        m_editRow = -1;
    }
    if (m_editRow < 0) {
        lblTetel->setCaption(QString());
        lblEgyseg->setCaption(QString());
        // With no row chosen quantityTyped() returns at once, so this zero is not taken for a
        // typed quantity.
        mebTenyleges->setValue("0");
        cmbSarzs->clearList();
        m_lots.clear();
    }
}

void frmKesztBev::clearProduction() {
    m_shown.reset();
    m_reversed = false;
    m_edited.clear();
    m_editRow = -1;
    m_production = {};
    m_production.date = QDate::currentDate();
    // A new run starts with the first product in the list, or with 0, meaning none, if the list is
    // empty.
    m_production.productId = cmbTermek->listCount() > 0 ? cmbTermek->itemData(0) : 0;
    m_production.boxes = 0;
    lblSzam->setCaption("Bizonylatszám: új gyártás");
    // The proposals are emptied before the fields are. proposeBatch() then finds the empty lot
    // equal to the empty proposal and fills it in.
    m_proposedLot.clear();
    m_proposedBestBefore = {};
    showProduction();
    proposeBatch();
}

void frmKesztBev::EnableEditing(bool flag) {
    m_editing = flag;
    // A refusal belongs to the editing it came from; left standing, it would block lineChosen()
    // afterwards.
    m_refusedRow = -1;
    for (QWidget* c : std::initializer_list<QWidget*>{
             cmbTermek, mebDoboz, mebDATUM, txtSARZS, mebLEJARAT, txtATVEVO, txtMEGJEGYZES,
             mebTenyleges, cmbSarzs, cmdMentes, cmdVeglegesites, cmdMegsem}) {
        c->setEnabled(flag);
    }
    // The list and the period are locked while editing, so that no other document can be loaded
    // over what is being typed.
    for (QWidget* c :
         std::initializer_list<QWidget*>{fxgBizonylatok, mebTol, mebIg, cmdListaz, cmdUj}) {
        c->setEnabled(!flag);
    }
    browseButtons();
}

void frmKesztBev::browseButtons() {
    const bool posted = !m_editing && m_shown && !m_shown->isDraft();
    // A reversal cannot itself be reversed, nor can a run that already has one.
    cmdSztorno->setEnabled(posted && m_shown->reverses == 0 && !m_reversed);
    cmdNyomkovetes->setEnabled(posted && !m_production.lot.isEmpty());
}

qint32 frmKesztBev::selectedProduct() const {
    const int index = cmbTermek->listIndex();
    // 0 stands for no selection throughout the form.
    return index < 0 ? 0 : cmbTermek->itemData(index);
}

std::optional<int> frmKesztBev::typedBoxes() const {
    if (mebDoboz->tooLarge()) {
        return std::nullopt;
    }
    const double boxes = mebDoboz->number().toDouble();
    // Only whole numbers from 1 to 1e9 pass: 0 and 2.5 both give no value. The upper limit keeps
    // the conversion to int below within range.
    if (boxes <= 0 || boxes != std::floor(boxes) || boxes > 1e9) {
        return std::nullopt;
    }
    return static_cast<int>(boxes);
}

std::optional<QDate> frmKesztBev::typedDate(ui::MaskedEdit* box) const {
    // An empty box and an impossible day such as 30 February both give no value; a caller that has
    // to tell them apart looks at the box's text.
    const QDate date = QDate::fromString(box->value(), "yyyyMMdd");
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

void frmKesztBev::proposeBatch() {
    const qint32 product = selectedProduct();
    const std::optional<QDate> date = typedDate(mebDATUM);
    if (product == 0 || !date) {
        return;
    }
    const QString lot = production::proposedLot(product, *date);
    const QDate bestBefore = production::proposedBestBefore(*shell::AppDatabase, product, *date);
    m_filling = true;
    // A field is overwritten only while it still holds the previous proposal. A lot typed by hand
    // differs from it and stays when the product or the date changes.
    if (txtSARZS->text() == m_proposedLot) {
        txtSARZS->setText(lot);
    }
    if (mebLEJARAT->value() == dateDigits(m_proposedBestBefore)) {
        mebLEJARAT->setValue(dateDigits(bestBefore));
    }
    m_filling = false;
    // Remembered even when a field was not overwritten, so that the next comparison is made with
    // the newest proposal.
    m_proposedLot = lot;
    m_proposedBestBefore = bestBefore;
}

void frmKesztBev::proposeLines() {
    // The lines are replaced below, and the chosen row would point at a different one.
    m_editRow = -1;
    const qint32 product = selectedProduct();
    const std::optional<int> boxes = typedBoxes();
    data::Database& db = *shell::AppDatabase;
    m_production.productId = product;
    m_boxes = boxes.value_or(0);
    m_production.boxes = m_boxes;
    m_production.consumption.clear();
    m_planned.clear();
    if (product != 0) {
        m_planned = production::plannedLines(db, product, m_boxes);
        // Done before showLines(), which would otherwise ask for each uncached item separately.
        cacheTracked(product);
        if (m_boxes > 0) {
            m_production.consumption =
                production::propose(db, product, m_boxes,
                                    typedDate(mebDATUM).value_or(QDate::currentDate()))
                    .consumption;
        } else {
            // No boxes yet take nothing, from no lot.
            for (const production::PlannedLine& p : m_planned) {
                // Each planned item still gets a line, with no quantity set and no lot, so that
                // the tabs show what the product is made of.
                ledger::Line l;
                l.kind = p.kind;
                l.itemId = p.itemId;
                m_production.consumption << l;
            }
        }
    }
    showLines();
}

// Whether each item of the product's bill is lot-tracked, in one read for
// each kind, before the lines are shown.
void frmKesztBev::cacheTracked(qint32 product) {
    data::Database& db = *shell::AppDatabase;
    // The statements below read SARZSOS, so they are not run on a database without the lot
    // columns; lotTracked() then asks for each item when needed.
    if (!data::holdsLotColumns(db)) {
        return;
    }
    const struct {
        ItemKind kind;
        const char* sql;
    } reads[] = {
        {ItemKind::RawMaterial,
         "SELECT i.A_ID, coalesce(i.SARZSOS, 0) FROM Alapanyag i WHERE i.A_ID IN (SELECT A_ID "
         "FROM KésztermékAlapanyag WHERE K_ID = ?)"},
        {ItemKind::Packaging,
         "SELECT i.CS_ID, coalesce(i.SARZSOS, 0) FROM Csomagoló i WHERE i.CS_ID IN (SELECT "
         "CS_ID FROM KésztermékCsomagoló WHERE K_ID = ?)"},
    };
    for (const auto& read : reads) {
        for (const QVariantList& r : db.rows(read.sql, {product})) {
            // A missing value was turned into 0 by the statement, so an item never marked counts
            // as not tracked.
            m_tracked.insert(itemKey(read.kind, r[0].toInt()), r[1].toInt() != 0);
        }
    }
}

// Another product: its own lines, planned afresh.
void frmKesztBev::productClick() {
    // Choosing the same product again changes nothing, which keeps the lines already set for it.
    if (!m_editing || m_filling || selectedProduct() == m_production.productId) {
        return;
    }
    // The quantities the user set belong to the product they were set for.
    if (!m_edited.isEmpty() &&
        ui::msgBox("A kézzel átírt felhasznált mennyiségek helyére a másik késztermék tervezett "
                   "felhasználása kerül.\rValóban másik készterméket választ?",
                   ui::MsgIcon::Question, ui::MsgButtons::YesNo,
                   QString("Másik késztermék")) != ui::MsgAnswer::Yes) {
        // On a refusal the former product goes back into the box; the flag keeps this from being
        // handled as another choice.
        m_filling = true;
        if (!shell::SelectComboItemById(cmbTermek, m_production.productId)) {
            cmbTermek->setListIndex(-1);
        }
        m_filling = false;
        return;
    }
    // Forgotten before planning, or a later change of the boxes would keep items for the sake of
    // the former product's edits.
    m_edited.clear();
    proposeLines();
    proposeBatch();
}

// Another number of boxes: the planned quantities anew; an item whose
// quantity or lot the user set keeps its lines.
void frmKesztBev::boxesChanged() {
    if (!m_editing || m_filling) {
        return;
    }
    const std::optional<int> boxes = typedBoxes();
    // An invalid number is passed over silently here; ValidateFields() reports it on saving. The
    // old lines stay until then.
    if (!boxes || *boxes == m_boxes || m_production.productId == 0) {
        return;
    }
    data::Database& db = *shell::AppDatabase;
    const production::Production proposed = production::propose(
        db, m_production.productId, *boxes, typedDate(mebDATUM).value_or(QDate::currentDate()));
    QList<ledger::Line> lines;
    QSet<QString> taken;
    for (const ledger::Line& l : proposed.consumption) {
        const QString key = itemKey(l.kind, l.itemId);
        if (!m_edited.contains(key)) {
            lines << l;
            continue;
        }
        // At an edited item's first line in the proposal, all lines the user has for it go in, and
        // its further proposed lines are skipped. With B edited to a single line of 7, a proposal
        // of A, B, B, C becomes A, B with 7, C.
        if (!taken.contains(key)) {
            taken.insert(key);
            for (const ledger::Line& kept : m_production.consumption) {
                if (itemKey(kept.kind, kept.itemId) == key) {
                    lines << kept;
                }
            }
        }
    }
    // Edited lines of items the bill no longer holds stay too.
    for (const ledger::Line& kept : m_production.consumption) {
        const QString key = itemKey(kept.kind, kept.itemId);
        if (m_edited.contains(key) && !taken.contains(key)) {
            lines << kept;
        }
    }
    m_production.boxes = *boxes;
    m_production.consumption = lines;
    // Both copies of the number change along with the lines; a stale m_boxes would make the next
    // call replan or skip wrongly.
    m_boxes = *boxes;
    m_planned = production::plannedLines(db, m_production.productId, *boxes);
    // The merged list may be ordered differently, so the line chosen before is let go and its
    // boxes are cleared by showLines().
    m_editRow = -1;
    showLines();
}

void frmKesztBev::dateChanged() {
    if (m_editing && !m_filling) {
        // Only the lot and the best-before date follow the date; the lines already proposed stay
        // as they are.
        proposeBatch();
    }
}

// A line chosen on a tab: its quantity and, for a lot-tracked item, its lot
// into the boxes below.
void frmKesztBev::lineChosen(ItemKind kind) {
    if (m_refusedRow >= 0) {
        // The quantity refused stays in its box until it is corrected.
        mebTenyleges->setFocus();
        return;
    }
    ui::Grid* grid = kind == ItemKind::Packaging ? fxgCsomagolok : fxgAlapanyagok;
    const QVector<int>& rows = kind == ItemKind::Packaging ? m_rowsC : m_rowsA;
    const int row = grid->row() - 1;
    if (row < 0 || row >= rows.size()) {
        return;
    }
    // Turns the tab's row into an index into m_rows, since the two tabs share that list.
    m_editRow = rows[row];
    const app::ConsumptionRow& r = m_rows[m_editRow];
    const ledger::Line* line = r.line >= 0 ? &m_production.consumption[r.line] : nullptr;
    m_filling = true;
    lblTetel->setCaption(r.name);
    lblEgyseg->setCaption(r.unit);
    mebTenyleges->setValue(app::PlainText(line != nullptr ? line->quantity : 0));
    cmbSarzs->clearList();
    m_lots.clear();
    // For an item without lot tracking m_lots stays empty, which leaves the lot box disabled
    // below.
    if (lotTracked(r.kind, r.itemId)) {
        m_lots = production::lotsOf(*shell::AppDatabase, r.kind, r.itemId);
        const QString current = line != nullptr ? line->lot.toString() : QString();
        bool listed = current.isEmpty();
        for (const production::Lot& lot : m_lots) {
            listed = listed || lot.mark == current;
        }
        // The line's lot may no longer be among those offered. It is put in front so that the box
        // can still show it. As current is not empty here, the line is known to exist.
        if (!listed) {
            m_lots.prepend(production::Lot{
                current, QDate::fromString(line->bestBefore.toString(), Qt::ISODate), 0});
        }
        QStringList names;
        QVector<qint32> keys;
        for (int i = 0; i < m_lots.size(); ++i) {
            const production::Lot& lot = m_lots[i];
            names << (lot.bestBefore.isValid()
                          ? QString("%1 (%2)").arg(
                                lot.mark,
                                app::receiptDateText(lot.bestBefore.toString(Qt::ISODate)))
                          : lot.mark);
            // The key is the position in m_lots, by which lotChosen() finds the lot again.
            keys << i;
        }
        cmbSarzs->addItems(names, keys);
        // A line without a lot leaves the box unselected, so that no lot seems chosen which the
        // line does not have.
        cmbSarzs->setListIndex(-1);
        for (int i = 0; i < m_lots.size(); ++i) {
            if (m_lots[i].mark == current && !current.isEmpty()) {
                cmbSarzs->setListIndex(i);
            }
        }
    }
    // Lines can be looked at while browsing too, but a lot is chosen only while editing.
    cmbSarzs->setEnabled(m_editing && !m_lots.isEmpty());
    m_filling = false;
}

// The quantity typed for the chosen line, once the box is left.
bool frmKesztBev::quantityTyped() {
    // True means that nothing stands in the way, which includes having no line chosen. saveClick()
    // goes on only after a true.
    if (!m_editing || m_filling || m_editRow < 0 || m_editRow >= m_rows.size()) {
        return true;
    }
    // A refusal is said once: leaving the box again with the same text, or
    // saving with it, only puts the focus back.
    const QString text = mebTenyleges->value();
    // Both the row and the text must match: a different text is judged afresh.
    if (m_refusedRow == m_editRow && m_refusedQuantity == text) {
        mebTenyleges->setFocus();
        return false;
    }
    m_refusedRow = -1;
    if (mebTenyleges->refuseTooLarge()) {
        m_refusedRow = m_editRow;
        m_refusedQuantity = text;
        return false;
    }
    const double quantity = mebTenyleges->number().toDouble();
    if (quantity < 0) {
        m_refusedRow = m_editRow;
        m_refusedQuantity = text;
        return refuse("A tényleges mennyiség nem lehet negatív!", mebTenyleges);
    }
    // Copied, because showLines() below rebuilds m_rows.
    const app::ConsumptionRow r = m_rows[m_editRow];
    if (r.line >= 0) {
        // Leaving the box without a change does not mark the item as edited, so it still follows
        // the plan when the boxes change.
        if (m_production.consumption[r.line].quantity == quantity) {
            return true;
        }
        m_production.consumption[r.line].quantity = quantity;
    } else {
        // A planned item without a line gets one now, with no lot until lotChosen() sets it.
        ledger::Line line;
        line.kind = r.kind;
        line.itemId = r.itemId;
        line.quantity = quantity;
        m_production.consumption << line;
    }
    m_edited.insert(itemKey(r.kind, r.itemId));
    showLines();
    return true;
}

void frmKesztBev::lotChosen() {
    if (!m_editing || m_filling || m_editRow < 0 || m_editRow >= m_rows.size()) {
        return;
    }
    const int index = cmbSarzs->listIndex();
    if (index < 0 || index >= m_lots.size()) {
        return;
    }
    const production::Lot lot = m_lots[cmbSarzs->itemData(index)];
    const app::ConsumptionRow r = m_rows[m_editRow];
    if (r.line < 0) {
        ledger::Line line;
        line.kind = r.kind;
        line.itemId = r.itemId;
        m_production.consumption << line;
        // The new line is the last one: after an append that makes five lines, its index is 4.
        // Stored here so that the next statement finds it.
        m_rows[m_editRow].line = static_cast<int>(m_production.consumption.size()) - 1;
    }
    // The reference is taken only after the append, which may move the list's elements in memory.
    ledger::Line& line = m_production.consumption[m_rows[m_editRow].line];
    line.lot = lot.mark;
    line.bestBefore =
        lot.bestBefore.isValid() ? QVariant(lot.bestBefore.toString(Qt::ISODate)) : QVariant();
    // Choosing a lot counts as an edit just like a quantity, so boxesChanged() keeps this item's
    // lines.
    m_edited.insert(itemKey(r.kind, r.itemId));
    showLines();
}

bool frmKesztBev::refuse(const QString& message, QWidget* focus) {
    ui::msgBox(message);
    if (focus != nullptr) {
        focus->setFocus();
    }
    // The result is fixed, so that a check can report its message and fail in a single return
    // statement.
    return false;
}

void frmKesztBev::newClick() {
    EnableEditing(true);
    // Puts the default product into its box, from which proposeLines() reads it; with zero boxes
    // the lines start out empty.
    clearProduction();
    proposeLines();
    cmbTermek->setFocus();
}

void frmKesztBev::cancelClick() {
    // Copied first, because showDocument() and clearProduction() both change m_shown.
    const std::optional<ledger::Document> shown = m_shown;
    EnableEditing(false);
    m_editRow = -1;
    if (shown && shown->isDraft()) {
        // The draft as stored, which the typing never reached.
        const auto stored = ledger::loadDraft(*shell::AppDatabase, shown->id);
        if (stored) {
            showDocument(*stored);
        } else {
            // The draft is gone from the database, so there is nothing to go back to.
            clearProduction();
        }
    } else if (shown) {
        showDocument(*shown);
    } else {
        clearProduction();
    }
    browseButtons();
    fxgBizonylatok->setFocus();
}

production::Production frmKesztBev::typed() const {
    // Starts from m_production, since the lines exist only there; the fields around them are then
    // taken from the boxes.
    production::Production p = m_production;
    // 0 stands for a run not stored yet, which makes saveClick() create a draft instead of
    // updating one.
    p.draftId = m_shown && m_shown->isDraft() ? m_shown->id : 0;
    p.productId = selectedProduct();
    p.boxes = typedBoxes().value_or(0);
    p.date = typedDate(mebDATUM).value_or(QDate());
    p.lot = txtSARZS->text().trimmed();
    p.bestBefore = typedDate(mebLEJARAT).value_or(QDate());
    p.responsible = txtATVEVO->text();
    p.note = txtMEGJEGYZES->text();
    return p;
}

bool frmKesztBev::ValidateFields() {
    // The checks stop at the first failure, which puts the focus into the box concerned, so the
    // user corrects one thing at a time.
    if (selectedProduct() == 0) {
        return refuse("Válassza ki a készterméket!", cmbTermek);
    }
    if (mebDoboz->refuseTooLarge()) {
        return false;
    }
    if (!typedBoxes()) {
        return refuse("A gyártott dobozok számának nullánál nagyobb egész számnak kell lennie!",
                      mebDoboz);
    }
    const std::optional<QDate> date = typedDate(mebDATUM);
    if (!date) {
        return refuse(kBadDate, mebDATUM);
    }
    if (*date > QDate::currentDate()) {
        return refuse("A gyártás dátuma nem lehet későbbi a mai napnál!", mebDATUM);
    }
    if (ui::isBlank(txtSARZS->text())) {
        return refuse("Adja meg a gyártási tétel sarzsszámát!", txtSARZS);
    }
    // The best-before date may be left out, but a date begun must be a valid one.
    if (!mebLEJARAT->value().isEmpty() && !typedDate(mebLEJARAT)) {
        return refuse(kBadDate, mebLEJARAT);
    }
    if (ui::isBlank(txtATVEVO->text())) {
        return refuse("Adja meg, ki a gyártás felelőse!", txtATVEVO);
    }
    return true;
}

// "Mentés" stores the draft; "Véglegesítés" stores and posts it in the same
// transaction, so that nothing is written when the posting is refused.
void frmKesztBev::saveClick(bool post) {
    if (!m_editing) {
        return;
    }
    // The quantity box is left by the click; what it holds counts.
    if (!quantityTyped() || !ValidateFields()) {
        return;
    }
    // The boxes typed without leaving the box plan the lines too.
    boxesChanged();
    const production::Production run = typed();
    // The draft as this form loaded it, which updateDraft() receives beside the new version; a new
    // run has none.
    const std::optional<ledger::Document> asRead =
        m_shown && m_shown->isDraft() ? m_shown : std::nullopt;
    data::Database& db = *shell::AppDatabase;
    qint32 draftId = run.draftId;
    std::optional<ledger::Posted> posted;
    try {
        data::Transaction t(db);
        ledger::Document document = production::toDocument(run);
        if (draftId == 0) {
            // Posting works from a stored draft, so a new run is written as one first, even when
            // it is posted straight away.
            draftId = ledger::createDraft(db, document);
        } else {
            ledger::updateDraft(db, document, asRead ? &*asRead : nullptr);
        }
        if (post) {
            posted = production::post(db, draftId, userName());
        }
        t.commit();
    } catch (const ledger::Refused& refused) {
        // Editing goes on after a refusal with everything typed still in place, since the form's
        // state changes only further down.
        refuse(refused.message(), nullptr);
        return;
    }
    // Read back from the database, so that the form shows what was stored, including the number
    // given by a posting.
    const std::optional<ledger::Document> saved =
        posted ? ledger::loadDocument(db, posted->id) : ledger::loadDraft(db, draftId);
    EnableEditing(false);
    m_editRow = -1;
    if (saved) {
        // Has to happen before FillList(), or a run dated outside the period would be missing from
        // the list just after saving.
        widenPeriod(Tol, Ig, saved->date, mebTol, mebIg);
    }
    FillList();
    if (saved) {
        m_reversed = false;
        showDocument(*saved);
        // 0 means the run is not listed; it cannot be a real result, since row 0 is the heading.
        if (const int row = listedRow(m_listed, saved->isDraft(), saved->id)) {
            fxgBizonylatok->setRow(row);
        }
    }
    browseButtons();
    fxgBizonylatok->setFocus();
}

void frmKesztBev::reverseClick() {
    if (m_editing || !m_shown || m_shown->isDraft()) {
        return;
    }
    const QString question =
        QString(
            "Valóban sztornózni szeretné a(z) %1 gyártást?\rA sztornó bizonylat a "
            "felhasznált anyagokat visszavezeti a készletbe, a gyártott dobozokat kivezeti.")
            .arg(m_shown->number);
    if (ui::msgBox(question, ui::MsgIcon::Question, ui::MsgButtons::YesNo,
                   QString("Gyártás sztornózása")) != ui::MsgAnswer::Yes) {
        return;
    }
    std::optional<ledger::Posted> posted;
    try {
        posted = production::reverse(*shell::AppDatabase, m_shown->id, userName());
    } catch (const ledger::Refused& refused) {
        // The original stays on show after a refusal, and the list is left as it was.
        refuse(refused.message(), nullptr);
        return;
    }
    FillList();
    const auto reversal = ledger::loadDocument(*shell::AppDatabase, posted->id);
    if (reversal) {
        // The form now shows the reversal itself, for which browseButtons() offers no further
        // reversal because its reverses is set.
        m_reversed = false;
        showDocument(*reversal);
        if (const int row = listedRow(m_listed, false, reversal->id)) {
            fxgBizonylatok->setRow(row);
        }
    }
    browseButtons();
}

// Only a draft may be deleted; a posted run is reversed instead.
void frmKesztBev::deleteDraft() {
    if (m_editing || !m_shown || !m_shown->isDraft()) {
        return;
    }
    if (ui::msgBox("Valóban törölni szeretné a gyártás tervezetét?", ui::MsgIcon::Question,
                   ui::MsgButtons::YesNo, QString("Tervezet törlése")) != ui::MsgAnswer::Yes) {
        return;
    }
    ledger::deleteDraft(*shell::AppDatabase, m_shown->id);
    // Follows the deletion, which still needs the id from m_shown.
    clearProduction();
    FillList();
    browseButtons();
}

// A run being edited is not left without a question: its typing would be
// lost.
void frmKesztBev::exitClick() {
    if (m_editing &&
        ui::msgBox("A gyártás módosításai nincsenek mentve.\rValóban kilép mentés nélkül?",
                   ui::MsgIcon::Question, ui::MsgButtons::YesNo,
                   QString("Kilépés")) != ui::MsgAnswer::Yes) {
        return;
    }
    closeWindow();
}

// A posted run's production sheet; every print after the first is marked
// as a copy.
void frmKesztBev::print() {
    if (!m_shown || m_shown->isDraft() || m_editing) {
        ui::msgBox("Csak véglegesített gyártás nyomtatható: válassza ki a listából!");
        return;
    }
    data::Database& db = *shell::AppDatabase;
    const app::ProductionSheet sheet = app::readProduction(db, m_shown->id);
    // Asked before printing, because the print recorded below would make the first sheet look like
    // a copy.
    const bool copy = app::receiptPrinted(db, m_shown->id);
    // The batch's raw materials at their moving averages beside what the
    // bill of materials costs today.
    std::optional<double> theoretical;
    // The product is taken from the run's first finished-product line; without one the theoretical
    // cost stays empty on the sheet.
    for (const app::ledger::Line& line : m_shown->lines) {
        if (line.kind == app::ledger::ItemKind::FinishedProduct) {
            theoretical = app::cost::theoreticalCostPerThousand(db, line.itemId);
            break;
        }
    }
    const std::optional<double> actual = app::cost::batchCostPerThousand(db, m_shown->id);
    if (ui::printPrintout(
            app::productionPrintout(sheet, copy, QDate::currentDate(), actual, theoretical),
            window())) {
        // Recorded only when printPrintout() reports success, so that a cancelled print does not
        // turn the next one into a copy.
        app::recordReceiptPrint(db, m_shown->id, userName());
    }
}

}  // namespace zendor::forms
