#include "forms/frmAlapanyagArak.h"

#include "app/NumberText.h"
#include "forms/ProgramWindows.h"
#include "forms/frmAlapanyagok.h"
#include "shell/Global.h"
#include "shell/Guard.h"
#include "ui/MessageBox.h"
#include "ui/Twips.h"

namespace zendor::forms {

using shell::on;

frmAlapanyagArak::frmAlapanyagArak(ProgramWindows& windows)
    : Form(windows, FormDesign{"frmAlapanyagArak", "Alapanyag árak megadása", 5130, 2520, {}}) {}

QVector<Field> frmAlapanyagArak::fields() {
    // clang-format off
    return {
        // label: name, caption, left, top             column
        // kind                    name     place (twips)              member
        {{"Label2", "Alapanyag ár:", 3150, 540},       QString(),
         amountBox(app::PlainText), "mebAR", {3150, 810, 1095, 285}, mebAR},
    };
    // clang-format on
}

void frmAlapanyagArak::build(ui::Window* w) {
    m_priceLoaded = false;
    m_rereadOnCancel = false;
    Image1 = new ui::SunkenPanel(w, "Image1");
    ui::placeTwips(Image1, 90, 90, 4965, 1905);
    Label1 = new ui::Label(w, "Label1", "Szállítók:");
    ui::moveTwips(Label1, 270, 270);
    lstSzallitok = new ui::ListBox(w, "lstSzallitok");
    ui::placeTwips(lstSzallitok, 270, 540, 2715, 1230);
    m_fields.build(w, fields());
    Label2 = m_fields.label(0);
    mebAR->setEnabled(false);
    Label3 = new ui::Label(w, "Label3", "Ft");
    ui::moveTwips(Label3, 4320, 900);
    cmdHozzarendel = new ui::Button(w, "cmdHozzarendel", "OK");
    ui::placeTwips(cmdHozzarendel, 3150, 1440, 825, 285);
    cmdHozzarendel->setEnabled(false);
    cmdMegsem = new ui::Button(w, "cmdMegsem", "Mégsem");
    ui::placeTwips(cmdMegsem, 4050, 1440, 825, 285);
    cmdMegsem->setEnabled(false);
    cmdKilep = new ui::Button(w, "cmdKilep", "&Kilép");
    ui::placeTwips(cmdKilep, 90, 2160, 1005, 285);
    cmdHelp = new ui::Button(w, "cmdHelp", "&Súgó");
    ui::placeTwips(cmdHelp, 4050, 2160, 1005, 285);
    Image1->lower();

    on(lstSzallitok, &ui::ListBox::click, [this] { supplierClick(); });
    on(lstSzallitok, &ui::ListBox::dblClick, [this] { supplierDblClick(); });
    on(mebAR, &ui::MaskedEdit::changed, [this] { cmdHozzarendel->setEnabled(!mebAR->isZero()); });
    on(cmdHozzarendel, &QPushButton::clicked, [this] { okClick(); });
    on(cmdMegsem, &QPushButton::clicked, [this] { cancelClick(); });
    on(cmdKilep, &QPushButton::clicked, [this] { closeWindow(); });
}

bool frmAlapanyagArak::load() {
    m_rsSzallitok.open("select * from Beszállítók");
    data::Recordset& rs = *m_rsSzallitok;
    if (rs.recordCount() < 1) {
        ui::msgBox("Az 'Beszállítók' tábla még nem tartalmaz adatokat!", ui::MsgIcon::Information,
                   ui::MsgButtons::Ok, QString());
        mebAR->setValue("0");
        cmdHozzarendel->setEnabled(false);
        return true;
    }
    QStringList names;
    QVector<qint32> keys;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        names << rs.field(1).toString();
        keys << rs.field(0).toInt();
    }
    lstSzallitok->addItems(names, keys);
    lstSzallitok->setListIndex(0);
    return true;
}

void frmAlapanyagArak::supplierClick() {
    const int index = lstSzallitok->listIndex();
    if (index < 0) {
        return;
    }
    const qint32 material = programWindows().alapanyagok().A_ID;
    const qint32 supplier = lstSzallitok->itemData(index);
    // Until the lookup has answered, the box must not stand for this pair:
    // a save would write the previous pair's price or a second row.
    m_priceLoaded = false;
    m_priceRead = QVariant();
    mebAR->setTag(QString());
    mebAR->setValue(QString());
    std::unique_ptr<data::Recordset> rs = shell::AppDatabase->openRecordset(
        "SELECT AR_ID, AR From AlapanyagÁrak WHERE (A_ID = ?) AND (B_ID = ?)",
        {material, supplier});
    if (rs->recordCount() <= 0) {
        mebAR->setValue("0");
        mebAR->setTag(QString());
    } else {
        mebAR->showStored(rs->field(1));
        mebAR->setTag(QString::number(rs->field(0).toInt()));
        m_priceRead = rs->field(1);
    }
    rs->close();
    m_materialRead = material;
    m_supplierRead = supplier;
    m_priceLoaded = true;
}

void frmAlapanyagArak::supplierDblClick() {
    if (lstSzallitok->listIndex() < 0 || !m_priceLoaded) {
        return;
    }
    mebAR->setEnabled(true);
    mebAR->setFocus();
    // OK follows the price shown, as it follows a typed one: the "0" of a
    // pair without a price row is never stored by OK alone.
    cmdHozzarendel->setEnabled(!mebAR->isZero());
    cmdMegsem->setEnabled(true);
    cmdKilep->setEnabled(false);
    lstSzallitok->setEnabled(false);
}

void frmAlapanyagArak::browse() {
    mebAR->setEnabled(false);
    cmdHozzarendel->setEnabled(false);
    cmdMegsem->setEnabled(false);
    cmdKilep->setEnabled(true);
    lstSzallitok->setEnabled(true);
    lstSzallitok->setFocus();
}

// After a price refused over a price row another program deleted, the
// pair's price is read again.
void frmAlapanyagArak::cancelClick() {
    browse();
    if (m_rereadOnCancel) {
        m_rereadOnCancel = false;
        supplierClick();
    }
}

qint32 frmAlapanyagArak::insertPrice(qint32 material, qint32 supplier, const QVariant& price,
                                     bool& taken) const {
    data::Database& db = *shell::AppDatabase;
    // The raw material and the supplier are held first: a deletion of
    // either takes its prices with it, and the lookup sees every price
    // another program stored before.
    const auto lookUp = [&] {
        taken = !db.lockRow("Alapanyag", "A_ID", material) ||
                !db.lockRow("Beszállítók", "B_ID", supplier) ||
                !db.rows("SELECT AR_ID From AlapanyagÁrak WHERE (A_ID = ?) AND (B_ID = ?)",
                         {material, supplier})
                     .isEmpty();
        return !taken;
    };
    // The key and its row are saved together or not at all.
    return shell::InsertWithNewKey("AlapanyagÁrak", lookUp, [&](qint32 key) {
        db.execute("INSERT INTO AlapanyagÁrak (AR_ID, A_ID, B_ID, AR) VALUES (?, ?, ?, ?)",
                   {key, material, supplier, price}, data::Operation::Insert);
    });
}

// The price is written before the window leaves editing, so that a refused
// write keeps the typed price and the editing. A stored price nobody typed
// is written back as stored.
void frmAlapanyagArak::okClick() {
    if (!m_priceLoaded || mebAR->refuseTooLarge()) {
        return;
    }
    const QVariant price = mebAR->number();
    const QString tag = mebAR->tag();
    if (!tag.isEmpty()) {
        shell::writeShownRow(
            [&] {
                shell::AppDatabase->writeRowAsRead(
                    "UPDATE AlapanyagÁrak SET AR = ? WHERE AR_ID = ?", {price, tag.toInt()},
                    "AlapanyagÁrak",
                    {{"A_ID", m_materialRead}, {"B_ID", m_supplierRead}, {"AR", m_priceRead}},
                    data::Operation::Update);
            },
            m_rereadOnCancel);
        m_priceRead = price;
    } else {
        bool taken = false;
        if (insertPrice(programWindows().alapanyagok().A_ID,
                        lstSzallitok->itemData(lstSzallitok->listIndex()), price, taken) == 0) {
            if (taken) {
                // Told once the transaction has ended; "Mégsem" shows the
                // pair as stored.
                m_rereadOnCancel = true;
                throw data::rowChangedError();
            }
            return;
        }
    }
    browse();
}

}  // namespace zendor::forms
