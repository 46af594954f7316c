#include "forms/frmKesztermekArak.h"

#include "app/Global.h"
#include "app/Guard.h"
#include "app/NumberText.h"
#include "forms/Forms.h"
#include "forms/frmKesztermekek.h"
#include "ui/Twips.h"

namespace zendor::forms {

using app::on;

namespace {

constexpr int kFirstPriceColumn = 8;

}  // namespace

frmKesztermekArak::frmKesztermekArak(Forms& forms)
    : Form(forms, FormDesign{"frmKesztermekArak", "Késztermék árak", 3615, 2700, {}}) {}

std::array<ui::NumberBox*, 5> frmKesztermekArak::boxes() const {
    return {mebAR, mebAR2, mebAR3, mebAR4, mebAR5};
}

void frmKesztermekArak::build(ui::Window* w) {
    Image1 = new ui::SunkenPanel(w, "Image1");
    ui::placeTwips(Image1, 90, 90, 3435, 2085);
    QPointer<ui::NumberBox>* members[] = {&mebAR, &mebAR2, &mebAR3, &mebAR4, &mebAR5};
    ui::NumberBoxDesign price;
    price.maxLength = 64;
    price.forms = {app::TwoOrMoreDecimals, app::FixedTwoDecimals, app::TwoOrMoreDecimals};
    price.onFocus = ui::FocusSelection::WholeText;
    for (int i = 0; i < 5; ++i) {
        const int top = 270 + 360 * i;
        auto* tier = new ui::Label(w, QString("Label1_%1").arg(i), QString("%1.").arg(i + 1));
        ui::moveTwips(tier, 270, top + 45);
        const QString name = i == 0 ? QString("mebAR") : QString("mebAR%1").arg(i + 1);
        auto* box = new ui::NumberBox(w, name, app::BoxNumberRules(), price);
        ui::placeTwips(box, 540, top, 1455, 285);
        box->setEnabled(false);
        auto* ft = new ui::Label(w, QString("Label2_%1").arg(i), "Ft");
        ui::moveTwips(ft, 2070, top + 45);
        *members[i] = box;
    }
    cmdModosit = new ui::Button(w, "cmdModosit", "Módosít");
    ui::placeTwips(cmdModosit, 2520, 270, 825, 285);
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
        setModifying(true);
        mebAR->setFocus();
    });
    on(cmdOK, &QPushButton::clicked, [this] { okClick(); });
    on(cmdMegsem, &QPushButton::clicked, [this] { cancelClick(); });
    on(cmdKilep, &QPushButton::clicked, [this] { closeWindow(); });
}

bool frmKesztermekArak::load() {
    m_rereadOnCancel = false;
    data::Recordset* rs = forms().kesztermekek().rsKesztermekek();
    if (rs == nullptr) {
        return false;
    }
    showPrices(*rs);
    return true;
}

void frmKesztermekArak::showPrices(data::Recordset& rs) {
    const auto b = boxes();
    for (int i = 0; i < 5; ++i) {
        b[i]->showStored(rs.field(kFirstPriceColumn + i));
    }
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
    frmKesztermekek& editor = forms().kesztermekek();
    data::Recordset& rs = *editor.rsKesztermekek();
    const QVariant product = rs.field(0);
    editor.rereadRows();
    if (rs.bof() || rs.eof() || rs.field(0) != product) {
        closeWindow();
        return;
    }
    showPrices(rs);
}

void frmKesztermekArak::EnablePriceBoxes(bool flag) {
    for (ui::NumberBox* box : boxes()) {
        box->setEnabled(flag);
    }
}

void frmKesztermekArak::setModifying(bool modifying) {
    EnablePriceBoxes(modifying);
    cmdModosit->setVisible(!modifying);
    cmdOK->setVisible(modifying);
    cmdMegsem->setVisible(modifying);
    cmdKilep->setEnabled(!modifying);
}

// A refused save keeps the typed prices and modify mode, and leaves the row
// as stored. A price nobody typed is written back as stored.
void frmKesztermekArak::okClick() {
    for (ui::NumberBox* box : boxes()) {
        if (box->refuseTooLarge()) {
            return;
        }
    }
    data::Recordset& rs = *forms().kesztermekek().rsKesztermekek();
    rs.edit();
    try {
        const auto b = boxes();
        for (int i = 0; i < 5; ++i) {
            rs.setField(kFirstPriceColumn + i, b[i]->number());
        }
        app::writeShownRow([&rs] { rs.update(); }, m_rereadOnCancel);
    } catch (const data::DbError&) {
        rs.cancelUpdate();
        throw;
    }
    setModifying(false);
}

}  // namespace zendor::forms
