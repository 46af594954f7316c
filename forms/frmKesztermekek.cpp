#include "forms/frmKesztermekek.h"

#include "app/Guard.h"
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

frmKesztermekek::frmKesztermekek(Forms& forms) : StockItemEditor(forms, editorConfig()) {}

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
}

QVector<QWidget*> frmKesztermekek::fieldControls() const {
    return {txtNEV, txtEXTRA_ATTR, cmbEGYSEG, txtVTSZ, cmbAFA_KAT, txtMEMO};
}

void frmKesztermekek::showRow(data::Recordset& rs) {
    txtNEV->setText(rs.field(1).toString());
    txtEXTRA_ATTR->setText(rs.field(2).toString());
    showUnit(cmbEGYSEG, rs.field(3));
    txtVTSZ->setText(rs.field(5).toString());
    showVat(cmbAFA_KAT, rs.field(6));
    txtMEMO->setText(rs.field(7).toString());
}

bool frmKesztermekek::ValidateFields() {
    return required(txtNEV, "A megnevezés megadása kötelező!") &&
           required(txtVTSZ, "A VTSZ nincs kitöltve!");
}

void frmKesztermekek::writeRow(data::Recordset& rs, bool inserting) {
    rs.setField(1, txtNEV->text());
    rs.setField(2, txtEXTRA_ATTR->text());
    rs.setField(3, cmbEGYSEG->itemData(cmbEGYSEG->listIndex()));
    if (inserting) {
        rs.setField(4, 0);
    }
    rs.setField(5, txtVTSZ->text());
    rs.setField(6, vatRate(cmbAFA_KAT));
    rs.setField(7, memoValue(txtMEMO->text()));
    if (inserting) {
        for (int tier = 8; tier <= 12; ++tier) {
            rs.setField(tier, 0);
        }
    }
}

void frmKesztermekek::pricesClick() {
    K_ID = recordset().field(0).toInt();
    // The price tiers window joins here once it exists.
}

void frmKesztermekek::componentsClick() {
    K_ID = recordset().field(0).toInt();
    // The bill of materials window joins here once it exists.
}

}  // namespace zendor::forms
