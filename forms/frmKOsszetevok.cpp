#include "forms/frmKOsszetevok.h"

#include "app/Global.h"
#include "app/Guard.h"
#include "app/NumberText.h"
#include "forms/ComponentDialog.h"
#include "forms/ProgramWindows.h"
#include "forms/frmAddKAlapanyag.h"
#include "forms/frmAddKCsomagolo.h"
#include "forms/frmKesztermekek.h"
#include "ui/MessageBox.h"
#include "ui/Twips.h"

namespace zendor::forms {

using app::on;

frmKOsszetevok::frmKOsszetevok(ProgramWindows& windows)
    : Form(windows, FormDesign{"frmKOsszetevok",
                               "Alapanyag összetevők 1000 dobozra vonatkoztatva",
                               6600,
                               4320,
                               {}}) {}

frmKOsszetevok::ComponentList frmKOsszetevok::raw() {
    return {m_rsKAlapanyagok,
            fxgOsszetevokA,
            "A termékhez még nem rendelt alapanyagokat!",
            " Kg",
            "DELETE FROM KésztermékAlapanyag WHERE KA_ID = ?",
            programWindows().addKAlapanyag()};
}

frmKOsszetevok::ComponentList frmKOsszetevok::packaging() {
    return {m_rsKCsomagolok,
            fxgOsszetevokCs,
            "A termékhez még nem rendelt csomagoló anyagot!",
            " Db",
            "DELETE FROM KésztermékCsomagoló WHERE KCS_ID = ?",
            programWindows().addKCsomagolo()};
}

void frmKOsszetevok::build(ui::Window* w) {
    sstKOsszetevok = new ui::TabContainer(w, "sstKOsszetevok");
    ui::placeTwips(sstKOsszetevok, 90, 90, 6405, 3705);
    sstKOsszetevok->addPage("Alapanyag összetétel");
    sstKOsszetevok->addPage("Felhasznált csomagoló anyagok");

    // The two tabs carry the same controls at the same places.
    const auto tab = [&](int index, const QString& heading, const QString& gridName,
                         const QString& format, const QString& addName, const QString& deleteName,
                         QPointer<ui::Label>& label, QPointer<ui::Grid>& grid,
                         QPointer<ui::Button>& add, QPointer<ui::Button>& remove) {
        label = new ui::Label(w, QString("Label1_%1").arg(index), heading);
        sstKOsszetevok->placeOnTab(label, index, 180, 540, 2500, 240);
        label->adjustSize();
        grid = new ui::Grid(w, gridName, format);
        sstKOsszetevok->placeOnTab(grid, index, 180, 810, 4875, 2715);
        add = new ui::Button(w, addName, "Hozzáad");
        sstKOsszetevok->placeOnTab(add, index, 5220, 900, 1005, 285);
        remove = new ui::Button(w, deleteName, "Töröl");
        sstKOsszetevok->placeOnTab(remove, index, 5220, 1260, 1005, 285);
    };
    tab(0, "Felhasznált alapanyagok:", "fxgOsszetevokA", ">Azonosító|<Alapanyag|>Mennyiség",
        "cmdHozzaadA", "cmdTorolA", Label1_0, fxgOsszetevokA, cmdHozzaadA, cmdTorolA);
    tab(1, "Csomagoló anyagok:", "fxgOsszetevokCs", ">Azonosító|<Csomagoló|>Mennyiség",
        "cmdHozzaadCs", "cmdTorolCs", Label1_1, fxgOsszetevokCs, cmdHozzaadCs, cmdTorolCs);
    sstKOsszetevok->setCurrentIndex(0);

    cmdKilep = new ui::Button(w, "cmdKilep", "&Kilép");
    ui::placeTwips(cmdKilep, 90, 3960, 915, 285);
    cmdHelp = new ui::Button(w, "cmdHelp", "&Súgó");
    ui::placeTwips(cmdHelp, 5580, 3960, 915, 285);

    on(cmdHozzaadA, &QPushButton::clicked, [this] { add(raw()); });
    on(cmdHozzaadCs, &QPushButton::clicked, [this] { add(packaging()); });
    on(fxgOsszetevokA, &ui::Grid::dblClick, [this] { change(raw()); });
    on(fxgOsszetevokCs, &ui::Grid::dblClick, [this] { change(packaging()); });
    on(cmdTorolA, &QPushButton::clicked, [this] { remove(raw()); });
    on(cmdTorolCs, &QPushButton::clicked, [this] { remove(packaging()); });
    on(cmdKilep, &QPushButton::clicked, [this] { closeWindow(); });
}

bool frmKOsszetevok::load() {
    for (ui::Grid* grid : {fxgOsszetevokA.data(), fxgOsszetevokCs.data()}) {
        grid->setColWidthTwips(0, 1000);
        grid->setColWidthTwips(1, 2500);
        grid->setColWidthTwips(2, 1000);
    }
    // The product is read once; both statements filter on it.
    const qint32 product = programWindows().kesztermekek().K_ID;
    m_rsKAlapanyagok.open(
        "SELECT KésztermékAlapanyag.KA_ID, KésztermékAlapanyag.A_ID, Alapanyag.NEV, "
        "KésztermékAlapanyag.MENNYISEG FROM Alapanyag, KésztermékAlapanyag WHERE "
        "Alapanyag.A_ID = KésztermékAlapanyag.A_ID AND (KésztermékAlapanyag.K_ID = ?)",
        {product});
    m_rsKCsomagolok.open(
        "SELECT KésztermékCsomagoló.KCS_ID, KésztermékCsomagoló.CS_ID, Csomagoló.DESCRIPTION, "
        "KésztermékCsomagoló.MENNYISEG FROM KésztermékCsomagoló, Csomagoló WHERE "
        "KésztermékCsomagoló.CS_ID = Csomagoló.CS_ID AND (KésztermékCsomagoló.K_ID = ?)",
        {product});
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
    try {
        rs.requery();
    } catch (const data::DbError&) {
        // A grid row must never stand for a record the set no longer holds.
        list.grid->fill({});
        throw;
    }
    if (rs.recordCount() > 0) {
        rs.moveLast();
        rs.moveFirst();
    }
    const int count = rs.recordCount();
    if (count <= 0) {
        list.grid->fill({});
        ui::msgBox(list.emptyMessage, ui::MsgIcon::Information, ui::MsgButtons::Ok, QString());
        return;
    }
    const QVector<QVector<QVariant>> fields = rs.getRows(count);
    rs.moveFirst();
    QVector<QStringList> rows(count);
    for (int i = 0; i < count; ++i) {
        QStringList& cells = rows[i];
        for (int j = 1; j <= 3; ++j) {
            const QVariant& v = fields[j][i];
            if (v.isNull()) {
                cells << QString();
            } else if (j == 3) {
                cells << app::PlainText(v.toDouble()) + list.unitSuffix;
            } else {
                cells << v.toString();
            }
        }
    }
    list.grid->fill(rows);
}

void frmKOsszetevok::add(const ComponentList& list) {
    list.dialog.RunMode = true;
    list.dialog.Show(window());
}

bool frmKOsszetevok::moveToCurrentRow(const ComponentList& list) {
    const int row = list.grid->row();
    if (list.grid->rows() < 2 || row < 1) {
        return false;
    }
    data::Recordset& rs = *list.rs;
    rs.moveFirst();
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
    dialog.ItemId = rs.field(1).toInt();
    dialog.ComponentId = rs.field(0).toInt();
    dialog.Mennyiseg = rs.field(3).toDouble();
    dialog.Show(window());
}

void frmKOsszetevok::remove(const ComponentList& list) {
    if (!moveToCurrentRow(list)) {
        return;
    }
    app::AppDatabase->execute(list.deleteStatement, {list.rs->field(0).toInt()},
                              data::Operation::Delete);
    fill(list);
}

}  // namespace zendor::forms
