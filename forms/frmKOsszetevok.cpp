/*
 * Shows the bill of materials of one product on two tabs, raw materials and packaging, and lets
 * the user add, change, delete and print its lines. Both tabs run through the same methods: raw()
 * and packaging() each bundle a record set, its grid, a copy of the shown rows, a delete statement
 * and a dialog, and fill(), add(), change() and remove() work on the bundle they are given. Grid
 * row r stands for record r - 1 of the set, so fill() renews grid and set together. build() has to
 * run before load(), which writes to the grids.
 */
#include "forms/frmKOsszetevok.h"

#include <QDate>
#include <QKeySequence>
#include <QShortcut>

#include "forms/ProgramWindows.h"
#include "forms/base/ComponentDialog.h"
#include "forms/frmAddKAlapanyag.h"
#include "forms/frmAddKCsomagolo.h"
#include "forms/frmKesztermekek.h"
#include "shell/Global.h"
#include "shell/Guard.h"
#include "ui/MessageBox.h"
#include "ui/PrintDialog.h"
#include "ui/Twips.h"

namespace zendor::forms {

using shell::on;

frmKOsszetevok::frmKOsszetevok(ProgramWindows& windows)
    : Form(windows,
           FormDesign{
               "frmKOsszetevok", QString::fromUtf8(app::kBillOfMaterialsCaption), 6600, 4320, {}}) {
}

// The result holds references to this form's members, so it is made afresh for each use and must
// not outlive the form.
frmKOsszetevok::ComponentList frmKOsszetevok::raw() {
    return {app::ComponentKind::RawMaterial,
            m_rsKAlapanyagok,
            fxgOsszetevokA,
            m_shownA,
            "DELETE FROM KésztermékAlapanyag WHERE KA_ID = ?",
            programWindows().addKAlapanyag()};
}

frmKOsszetevok::ComponentList frmKOsszetevok::packaging() {
    return {app::ComponentKind::Packaging,
            m_rsKCsomagolok,
            fxgOsszetevokCs,
            m_shownCs,
            "DELETE FROM KésztermékCsomagoló WHERE KCS_ID = ?",
            programWindows().addKCsomagolo()};
}

void frmKOsszetevok::build(ui::Window* w) {
    sstKOsszetevok = new ui::TabContainer(w, "sstKOsszetevok");
    ui::placeTwips(sstKOsszetevok, 90, 90, 6405, 3705);
    sstKOsszetevok->addPage("Alapanyag összetétel");
    sstKOsszetevok->addPage("Felhasznált csomagoló anyagok");

    // The two tabs carry the same controls at the same places.
    const auto tab = [&](int index, app::ComponentKind kind, const QString& gridName,
                         const QString& addName, const QString& deleteName,
                         QPointer<ui::Label>& label, QPointer<ui::Grid>& grid,
                         QPointer<ui::Button>& add, QPointer<ui::Button>& remove) {
        const app::ComponentListLayout& layout = app::componentListLayout(kind);
        label = new ui::Label(w, QString("Label1_%1").arg(index), layout.heading);
        sstKOsszetevok->placeOnTab(label, index, 180, 540, 2500, 240);
        // Shrinks or widens the label to its heading; the position set by placeOnTab() stays.
        label->adjustSize();
        grid = new ui::Grid(w, gridName, layout.format);
        sstKOsszetevok->placeOnTab(grid, index, 180, 810, 4875, 2715);
        add = new ui::Button(w, addName, "Hozzáad");
        sstKOsszetevok->placeOnTab(add, index, 5220, 900, 1005, 285);
        remove = new ui::Button(w, deleteName, "Töröl");
        sstKOsszetevok->placeOnTab(remove, index, 5220, 1260, 1005, 285);
    };
    tab(0, app::ComponentKind::RawMaterial, "fxgOsszetevokA", "cmdHozzaadA", "cmdTorolA", Label1_0,
        fxgOsszetevokA, cmdHozzaadA, cmdTorolA);
    tab(1, app::ComponentKind::Packaging, "fxgOsszetevokCs", "cmdHozzaadCs", "cmdTorolCs", Label1_1,
        fxgOsszetevokCs, cmdHozzaadCs, cmdTorolCs);
    sstKOsszetevok->setCurrentIndex(0);

    cmdKilep = new ui::Button(w, "cmdKilep", "&Kilép");
    ui::placeTwips(cmdKilep, 90, 3960, 915, 285);
    cmdHelp = new ui::Button(w, "cmdHelp", "&Súgó");
    ui::placeTwips(cmdHelp, 5580, 3960, 915, 285);

    // The bundle is built at the click, not here, so the dialog is asked for only when it is
    // needed.
    on(cmdHozzaadA, &QPushButton::clicked, [this] { add(raw()); });
    on(cmdHozzaadCs, &QPushButton::clicked, [this] { add(packaging()); });
    on(fxgOsszetevokA, &ui::Grid::dblClick, [this] { change(raw()); });
    on(fxgOsszetevokCs, &ui::Grid::dblClick, [this] { change(packaging()); });
    on(cmdTorolA, &QPushButton::clicked, [this] { remove(raw()); });
    on(cmdTorolCs, &QPushButton::clicked, [this] { remove(packaging()); });
    on(cmdKilep, &QPushButton::clicked, [this] { closeWindow(); });
    on(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), w), &QShortcut::activated,
       [this] { print(); });
}

// The rows go with the window, so that the next show does not pay for
// releasing them.
void frmKOsszetevok::unload() {
    m_shownA.clear();
    m_shownCs.clear();
}

bool frmKOsszetevok::load() {
    // The product is read once; both statements filter on it.
    m_product = programWindows().kesztermekek().K_ID;
    for (const ComponentList& list : {raw(), packaging()}) {
        const app::ComponentListLayout& layout = app::componentListLayout(list.kind);
        for (int col = 0; col < layout.colWidths.size(); ++col) {
            list.grid->setColWidthTwips(col, layout.colWidths[col]);
        }
        // Both sets are open before the first fill(), which only requeries a set and may stop at a
        // message box.
        list.rs.open(layout.sql, {m_product});
    }
    FeltoltAlapanyagok();
    FeltoltCsomagolok();
    return true;
}

void frmKOsszetevok::FeltoltAlapanyagok() {
    fill(raw());
}

void frmKOsszetevok::FeltoltCsomagolok() {
    fill(packaging());
}

void frmKOsszetevok::fill(const ComponentList& list) {
    data::Recordset& rs = *list.rs;
    // Emptied first, so that after a failed requery or for an empty set print() has no old rows to
    // repeat.
    list.shown.clear();
    try {
        rs.requery();
    } catch (const data::DbError&) {
        // A grid row must never stand for a record the set no longer holds.
        list.grid->fill({});
        throw;
    }
    if (rs.recordCount() > 0) {
        // Goes to the last record and back, so that the count taken below is read after the whole
        // set has been visited.
        rs.moveLast();
        rs.moveFirst();
    }
    const int count = rs.recordCount();
    if (count <= 0) {
        list.grid->fill({});
        ui::msgBox(app::componentListLayout(list.kind).emptyMessage, ui::MsgIcon::Information,
                   ui::MsgButtons::Ok, QString());
        return;
    }
    // The result is indexed by field first and record second: fields[3][0] is the quantity of the
    // first record.
    const QVector<QVector<QVariant>> fields = rs.getRows(count);
    rs.moveFirst();
    QVector<QStringList> rows(count);
    for (int i = 0; i < count; ++i) {
        rows[i] = app::componentCells(list.kind, fields[1][i], fields[2][i], fields[3][i]);
    }
    list.grid->fill(rows);
    // Kept only once the grid holds the same rows, as print() takes this copy for what is on the
    // screen.
    list.shown = rows;
}

void frmKOsszetevok::add(const ComponentList& list) {
    // One dialog serves both uses: true here starts a new component, false in change() edits the
    // one handed over.
    list.dialog.RunMode = true;
    list.dialog.Show(window());
}

bool frmKOsszetevok::moveToCurrentRow(const ComponentList& list) {
    const int row = list.grid->row();
    // Row 0 is the heading, so a data row needs at least two rows in the grid.
    if (list.grid->rows() < 2 || row < 1) {
        return false;
    }
    data::Recordset& rs = *list.rs;
    rs.moveFirst();
    // Moves relative to the first record: grid row 3 gives move(2), which is the third record.
    rs.move(row - 1);
    return !rs.eof();
}

void frmKOsszetevok::change(const ComponentList& list) {
    if (!moveToCurrentRow(list)) {
        return;
    }
    data::Recordset& rs = *list.rs;
    ComponentDialog& dialog = list.dialog;
    dialog.RunMode = false;
    // Field 0 is the key of the bill line, the same one remove() deletes by, while field 1 names
    // the material itself.
    dialog.ItemId = rs.field(1).toInt();
    dialog.ComponentId = rs.field(0).toInt();
    dialog.Mennyiseg = rs.field(3).toDouble();
    dialog.Show(window());
}

void frmKOsszetevok::remove(const ComponentList& list) {
    if (!moveToCurrentRow(list)) {
        return;
    }
    // A component another program deleted meanwhile is refused, and the
    // list then shows the components as stored.
    try {
        shell::AppDatabase->writeRow(list.deleteStatement, {list.rs->field(0).toInt()},
                                     data::Operation::Delete);
    } catch (const data::DbError& error) {
        // Only a changed row is reported here; other database errors go on to the caller, and the
        // refill below is then skipped.
        if (error.number() != data::errc::kRowChanged) {
            throw;
        }
        shell::showError(error);
    }
    // Reached after a deletion and after a refused one alike, since in both cases the grid no
    // longer matches what is stored.
    fill(list);
}

// Both tabs as they are shown, under the product's name as stored.
void frmKOsszetevok::print() {
    const auto rs =
        shell::AppDatabase->openRecordset("SELECT NEV FROM Késztermék WHERE K_ID = ?", {m_product});
    // A product deleted in the meantime prints with an empty name instead of failing.
    const QString name = rs->eof() ? QString() : rs->field(0).toString();
    ui::printPrintout(
        app::billOfMaterialsPrintout(m_product, name, m_shownA, m_shownCs, QDate::currentDate()),
        window());
}

}  // namespace zendor::forms
