/*
 * Shows and edits five prices of the product on which the product editor's recordset stands. The
 * window keeps no recordset of its own: loading, saving and cancelling all work on the editor's
 * current row. The field table ties each box to its column, so the same definitions serve both to
 * fill the boxes and to write them back. A save that fails can leave m_rereadOnCancel set, which
 * makes a later cancel refresh the editor's rows first.
 */
#include "forms/frmKesztermekArak.h"

#include "app/NumberText.h"
#include "forms/ProgramWindows.h"
#include "forms/frmKesztermekek.h"
#include "shell/Guard.h"
#include "ui/Twips.h"

namespace zendor::forms {

using shell::on;

frmKesztermekArak::frmKesztermekArak(ProgramWindows& windows)
    : Form(windows, FormDesign{"frmKesztermekArak", "Késztermék árak", 3615, 2700, {}}) {}

QVector<Field> frmKesztermekArak::fields() {
    const ui::ControlKind tier = amountBox(app::TwoOrMoreDecimals);
    // clang-format off
    return {
        // label: name, caption, left, top   column
        // kind   name     place (twips)            member
        {{"Label1_0", "1.", 270,  315},      "AR",
         tier,    "mebAR",  {540,  270, 1455, 285}, mebAR},
        {{"Label1_1", "2.", 270,  675},      "AR2",
         tier,    "mebAR2", {540,  630, 1455, 285}, mebAR2},
        {{"Label1_2", "3.", 270, 1035},      "AR3",
         tier,    "mebAR3", {540,  990, 1455, 285}, mebAR3},
        {{"Label1_3", "4.", 270, 1395},      "AR4",
         tier,    "mebAR4", {540, 1350, 1455, 285}, mebAR4},
        {{"Label1_4", "5.", 270, 1755},      "AR5",
         tier,    "mebAR5", {540, 1710, 1455, 285}, mebAR5},
    };
    // clang-format on
}

void frmKesztermekArak::build(ui::Window* w) {
    Image1 = new ui::SunkenPanel(w, "Image1");
    ui::placeTwips(Image1, 90, 90, 3435, 2085);
    m_fields.build(w, fields());
    // Matches the buttons' starting state below: Módosít visible, OK and Mégsem hidden.
    m_fields.setEnabled(false);
    // Rows are 360 twips apart, so the fifth unit label lands at 315 + 360 * 4 = 1755, level with
    // the caption "5.".
    for (int i = 0; i < 5; ++i) {
        ui::placeLabel(w, {QString("Label2_%1").arg(i), "Ft", 2070, 315 + 360 * i});
    }
    cmdModosit = new ui::Button(w, "cmdModosit", "Módosít");
    ui::placeTwips(cmdModosit, 2520, 270, 825, 285);
    // Shares its place with cmdModosit, so just one of the two may be visible at a time.
    cmdOK = new ui::Button(w, "cmdOK", "OK");
    ui::placeTwips(cmdOK, 2520, 270, 825, 285);
    cmdOK->setVisible(false);
    cmdMegsem = new ui::Button(w, "cmdMegsem", "Mégsem");
    ui::placeTwips(cmdMegsem, 2520, 630, 825, 285);
    cmdMegsem->setVisible(false);
    cmdKilep = new ui::Button(w, "cmdKilep", "&Kilép");
    ui::placeTwips(cmdKilep, 90, 2340, 1005, 285);
    cmdHelp = new ui::Button(w, "cmdHelp", "&Súgó");
    ui::placeTwips(cmdHelp, 2520, 2340, 1005, 285);
    Image1->lower();

    on(cmdModosit, &QPushButton::clicked, [this] {
        // Enabling comes first, because a disabled box can't take the focus.
        setModifying(true);
        mebAR->setFocus();
    });
    on(cmdOK, &QPushButton::clicked, [this] { okClick(); });
    on(cmdMegsem, &QPushButton::clicked, [this] { cancelClick(); });
    on(cmdKilep, &QPushButton::clicked, [this] { closeWindow(); });
}

bool frmKesztermekArak::load() {
    m_rereadOnCancel = false;
    data::Recordset* rs = programWindows().kesztermekek().rsKesztermekek();
    if (rs == nullptr) {
        return false;
    }
    m_fields.showRow(*rs);
    return true;
}

// After prices refused over a product another program changed or deleted,
// the editor below reads its rows again; the window shows the product's
// prices as stored, or closes when the product is gone.
void frmKesztermekArak::cancelClick() {
    setModifying(false);
    if (!m_rereadOnCancel) {
        return;
    }
    m_rereadOnCancel = false;
    frmKesztermekek& editor = programWindows().kesztermekek();
    data::Recordset& rs = *editor.rsKesztermekek();
    // Copied before the reread, which may leave the recordset on another row or on none.
    const QVariant product = rs.field(0);
    editor.rereadRows();
    // The position is tested first, so that the column is read only when there is a current row.
    if (rs.bof() || rs.eof() || rs.field(0) != product) {
        closeWindow();
        return;
    }
    m_fields.showRow(rs);
}

void frmKesztermekArak::EnablePriceBoxes(bool flag) {
    m_fields.setEnabled(flag);
}

void frmKesztermekArak::setModifying(bool modifying) {
    EnablePriceBoxes(modifying);
    cmdModosit->setVisible(!modifying);
    cmdOK->setVisible(modifying);
    cmdMegsem->setVisible(modifying);
    // While prices are being modified, this button can't close the window; OK or Mégsem has to end
    // the edit first.
    cmdKilep->setEnabled(!modifying);
}

// A refused save keeps the typed prices and modify mode, and leaves the row
// as stored. A price nobody typed is written back as stored.
void frmKesztermekArak::okClick() {
    // Checked before edit() so that returning here leaves no edit open on the shared recordset.
    if (m_fields.refuseTooLarge()) {
        return;
    }
    data::Recordset& rs = *programWindows().kesztermekek().rsKesztermekek();
    rs.edit();
    try {
        m_fields.writeRow(rs);
        shell::writeShownRow([&rs] { rs.update(); }, m_rereadOnCancel);
    } catch (const data::DbError&) {
        // Ends the edit begun above; the rethrow then skips setModifying(false), which keeps the
        // boxes open for correction.
        rs.cancelUpdate();
        throw;
    }
    setModifying(false);
}

}  // namespace zendor::forms
