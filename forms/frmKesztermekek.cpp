#include "forms/frmKesztermekek.h"

#include "app/Guard.h"
#include "forms/ProgramWindows.h"
#include "forms/frmKOsszetevok.h"
#include "forms/frmKesztermekArak.h"
#include "ui/Twips.h"

namespace zendor::forms {

namespace {

EditorConfig editorConfig() {
    EditorConfig c;
    c.formName = "frmKesztermekek";
    c.caption = "[Késztermék adatok]";
    c.widthTwips = 8115;
    c.heightTwips = 5130;
    c.statement = "select * from Késztermék";
    c.keyColumn = "K_ID";
    c.seqKey = "Késztermék";
    c.listName = "lstKesztermekek";
    c.listHeading = "Késztermékek:";
    c.listRect = QRect(5490, 540, 2445, 3765);
    c.headingPos = QPoint(5580, 270);
    c.emptyTableMessage = "Az 'Késztermék' tábla még nem tartalmaz adatokat!";
    c.okCaption = "&OK";
    c.buttonsTop = 4140;
    c.bottomTop = 4770;
    c.helpLeft = 7110;
    c.editPanel = QRect(90, 90, 5235, 4515);
    c.listPanel = QRect(5400, 90, 2625, 4515);
    c.asksBeforeDelete = false;
    return c;
}

}  // namespace

frmKesztermekek::frmKesztermekek(ProgramWindows& windows)
    : StockItemEditor(windows, editorConfig()) {}

void frmKesztermekek::buildFields(QWidget* w) {
    txtNEV = nameRow(w);
    label(w, "Label1_1", "Egyéb:", 270, 900);
    txtEXTRA_ATTR = new ui::TextBox(w, "txtEXTRA_ATTR", 100);
    ui::placeTwips(txtEXTRA_ATTR, 1980, 810, 3165, 285);
    label(w, "Label1_2", "Egység:", 270, 1260);
    cmbEGYSEG = new ui::ComboBox(w, "cmbEGYSEG");
    ui::placeTwips(cmbEGYSEG, 1980, 1170, 1365, 315);
    label(w, "Label2", "VTSZ:", 270, 1620);
    txtVTSZ = new ui::TextBox(w, "txtVTSZ", 50);
    ui::placeTwips(txtVTSZ, 1980, 1530, 3165, 285);
    label(w, "Label1_8", "Áfa kategória:", 270, 1980);
    cmbAFA_KAT = vatCombo(w);
    ui::placeTwips(cmbAFA_KAT, 1980, 1890, 1365, 315);
    label(w, "Label3", "Megjegyzés:", 270, 2340);
    txtMEMO = new ui::MemoBox(w, "txtMEMO", 2000);
    ui::placeTwips(txtMEMO, 270, 2610, 4875, 1005);
    cmdArak = new ui::Button(w, "cmdArak", "Késztermék árak...");
    ui::placeTwips(cmdArak, 3510, 3780, 1635, 285);
    cmdOsszetevok = new ui::Button(w, "cmdOsszetevok", "Összetevők...");
    ui::placeTwips(cmdOsszetevok, 3510, 4140, 1635, 285);

    app::on(cmdArak, &QPushButton::clicked, [this] { pricesClick(); });
    app::on(cmdOsszetevok, &QPushButton::clicked, [this] { componentsClick(); });

    setFields({textField(1, txtNEV), textField(2, txtEXTRA_ATTR), unitField(3, cmbEGYSEG),
               textField(5, txtVTSZ), vatField(6, cmbAFA_KAT), noteField(7, txtMEMO)});
    setInsertDefaults({{4, 0}, {8, 0}, {9, 0}, {10, 0}, {11, 0}, {12, 0}});
}

bool frmKesztermekek::ValidateFields() {
    return required(txtNEV, "A megnevezés megadása kötelező!") &&
           required(txtVTSZ, "A VTSZ nincs kitöltve!");
}

void frmKesztermekek::pricesClick() {
    if (!requireShownRow()) {
        return;
    }
    K_ID = recordset().field(0).toInt();
    programWindows().kesztermekArak().Show(window());
}

void frmKesztermekek::componentsClick() {
    if (!requireShownRow()) {
        return;
    }
    K_ID = recordset().field(0).toInt();
    programWindows().kOsszetevok().Show(window());
}

}  // namespace zendor::forms
