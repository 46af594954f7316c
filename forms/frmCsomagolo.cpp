#include "forms/frmCsomagolo.h"

#include "app/Guard.h"
#include "app/NumberText.h"
#include "ui/Twips.h"

namespace zendor::forms {

namespace {

EditorConfig editorConfig() {
    EditorConfig c;
    c.formName = "frmCsomagolo";
    c.caption = "[Csomagoló adatok]";
    c.widthTwips = 8115;
    c.heightTwips = 4950;
    c.statement = "select * from Csomagoló";
    c.keyColumn = "CS_ID";
    c.seqKey = "Csomagoló";
    c.listName = "lstCsomagolok";
    c.listHeading = "Csomagoló anyagok:";
    c.listRect = QRect(5490, 540, 2445, 3570);
    c.headingPos = QPoint(5580, 270);
    c.emptyTableMessage = "Az 'Csomagoló' tábla még nem tartalmaz adatokat!";
    c.okCaption = "OK";
    c.buttonsTop = 3960;
    c.bottomTop = 4590;
    c.helpLeft = 7110;
    c.editPanel = QRect(90, 90, 5235, 4335);
    c.listPanel = QRect(5400, 90, 2625, 4335);
    c.deleteQuestion = "Valóban törölni szeretné a csomagoló adatait?";
    c.deleteTitle = "Csomagoló törlése";
    c.reportsRefusedDelete = true;
    return c;
}

}  // namespace

frmCsomagolo::frmCsomagolo(ProgramWindows& windows) : StockItemEditor(windows, editorConfig()) {}

void frmCsomagolo::buildFields(QWidget* w) {
    txtNEV = nameRow(w);
    label(w, "Label1_1", "Űrtartalom egysége:", 270, 900);
    cmbT_EGYSEG = new ui::ComboBox(w, "cmbT_EGYSEG");
    ui::placeTwips(cmbT_EGYSEG, 1980, 810, 1365, 315);
    label(w, "Label1_2", "Űrtartalom mennyisége:", 270, 1260);
    mebT_MENNYISEG = numberBox(w, "mebT_MENNYISEG", app::NumberText, false);
    ui::placeTwips(mebT_MENNYISEG, 1980, 1170, 1365, 285);
    lblT_EGYSEG = label(w, "lblT_EGYSEG", QString(), 3420, 1260);
    label(w, "Label1_3", "Nyilv. egysége:", 270, 1620);
    cmbEGYSEG = new ui::ComboBox(w, "cmbEGYSEG");
    ui::placeTwips(cmbEGYSEG, 1980, 1530, 1365, 315);
    label(w, "Label1_4", "Minimum készlet:", 270, 1980);
    mebMIN_KESZLET = numberBox(w, "mebMIN_KESZLET", app::NumberText, true);
    ui::placeTwips(mebMIN_KESZLET, 1980, 1890, 1365, 285);
    lblEGYSEG = label(w, "lblEGYSEG", QString(), 3420, 1980);
    label(w, "Label3", "Megjegyzés:", 270, 2430);
    txtMEMO = new ui::MemoBox(w, "txtMEMO", 2000);
    ui::placeTwips(txtMEMO, 270, 2700, 4875, 1005);

    app::on(cmbT_EGYSEG, &ui::ComboBox::click,
            [this] { lblT_EGYSEG->setCaption(cmbT_EGYSEG->text()); });
    app::on(cmbEGYSEG, &ui::ComboBox::click, [this] { lblEGYSEG->setCaption(cmbEGYSEG->text()); });

    setFields({textField(1, txtNEV), noteField(2, txtMEMO), unitField(3, cmbT_EGYSEG),
               numberField(4, mebT_MENNYISEG), unitField(5, cmbEGYSEG),
               numberField(7, mebMIN_KESZLET)});
    setInsertDefaults({{6, 0}});
}

bool frmCsomagolo::ValidateFields() {
    if (!required(txtNEV, "A megnevezés megadása kötelező!")) {
        return false;
    }
    if (mebT_MENNYISEG->isZero()) {
        return fail("Az űrtartalom egysége nem lehet nulla!", mebT_MENNYISEG);
    }
    return true;
}

}  // namespace zendor::forms
