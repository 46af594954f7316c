#include "forms/frmAlapanyagok.h"

#include "app/Guard.h"
#include "app/NumberText.h"
#include "forms/ProgramWindows.h"
#include "forms/frmAlapanyagArak.h"
#include "ui/Twips.h"

namespace zendor::forms {

namespace {

EditorConfig editorConfig() {
    EditorConfig c;
    c.formName = "frmAlapanyagok";
    c.caption = "[Alapanyag adatok]";
    c.widthTwips = 8145;
    c.heightTwips = 5115;
    c.statement = "select * from Alapanyag order by nev";
    c.keyColumn = "A_ID";
    c.seqKey = "Alapanyag";
    c.listName = "lstAlapanyagok";
    c.listHeading = "Alapanyagok:";
    c.listRect = QRect(5490, 540, 2445, 3765);
    c.headingPos = QPoint(5580, 270);
    c.headingSize = QSize(1005, 195);
    c.emptyTableMessage = "Az 'Alapanyag' tábla még nem tartalmaz adatokat!";
    c.okCaption = "&OK";
    c.buttonsTop = 4140;
    c.bottomTop = 4770;
    c.helpLeft = 7110;
    c.editPanel = QRect(90, 90, 5235, 4515);
    c.listPanel = QRect(5400, 90, 2625, 4515);
    c.deleteQuestion = "Valóban törölni szeretné a alapanyag adatait?";
    c.deleteTitle = "Alapanyag törlése";
    c.reportsRefusedDelete = true;
    return c;
}

}  // namespace

frmAlapanyagok::frmAlapanyagok(ProgramWindows& windows)
    : StockItemEditor(windows, editorConfig()) {}

void frmAlapanyagok::buildFields(QWidget* w) {
    txtNEV = nameRow(w);
    label(w, "Label1_1", "Egyéb:", 270, 900);
    txtEXTRA_ATTR = new ui::TextBox(w, "txtEXTRA_ATTR", 100);
    ui::placeTwips(txtEXTRA_ATTR, 1980, 810, 3165, 285);
    label(w, "Label1_2", "Egység:", 270, 1260);
    cmbEGYSEG = new ui::ComboBox(w, "cmbEGYSEG");
    ui::placeTwips(cmbEGYSEG, 1980, 1170, 1365, 315);
    label(w, "Label1_4", "Minimum készlet:", 270, 1620);
    mebMIN_KESZLET = numberBox(w, "mebMIN_KESZLET", app::PlainText, true);
    ui::placeTwips(mebMIN_KESZLET, 1980, 1530, 1365, 285);
    lblEGYSEG = label(w, "lblEGYSEG", QString(), 3420, 1620);
    label(w, "Label2", "VTSZ:", 270, 1980);
    txtVTSZ = new ui::TextBox(w, "txtVTSZ", 50);
    ui::placeTwips(txtVTSZ, 1980, 1890, 3165, 285);
    label(w, "Label1_8", "Áfa kategória:", 270, 2340);
    cmbAFA_KAT = vatCombo(w);
    ui::placeTwips(cmbAFA_KAT, 1980, 2250, 1365, 315);
    label(w, "Label3", "Megjegyzés:", 270, 2700);
    txtMEMO = new ui::MemoBox(w, "txtMEMO", 2000);
    ui::placeTwips(txtMEMO, 270, 2970, 4875, 1005);
    cmdArak = new ui::Button(w, "cmdArak", "Alapanyag árak...");
    ui::placeTwips(cmdArak, 3510, 4140, 1635, 285);

    app::on(cmbEGYSEG, &ui::ComboBox::click, [this] { lblEGYSEG->setCaption(cmbEGYSEG->text()); });
    app::on(cmdArak, &QPushButton::clicked, [this] { pricesClick(); });

    setFields({textField(1, txtNEV), textField(2, txtEXTRA_ATTR), unitField(3, cmbEGYSEG),
               numberField(5, mebMIN_KESZLET), textField(6, txtVTSZ), vatField(7, cmbAFA_KAT),
               noteField(8, txtMEMO)});
    setInsertDefaults({{4, 0}});
}

bool frmAlapanyagok::ValidateFields() {
    return required(txtNEV, "A megnevezés megadása kötelező!") &&
           required(txtVTSZ, "A VTSZ nincs kitöltve!");
}

void frmAlapanyagok::pricesClick() {
    if (!requireShownRow()) {
        return;
    }
    A_ID = recordset().field(0).toInt();
    programWindows().alapanyagArak().Show(window());
}

}  // namespace zendor::forms
