#include "forms/base/ComponentDialog.h"

#include "app/NumberText.h"
#include "forms/ProgramWindows.h"
#include "forms/frmKOsszetevok.h"
#include "forms/frmKesztermekek.h"
#include "shell/Global.h"
#include "shell/Guard.h"
#include "ui/MessageBox.h"
#include "ui/Twips.h"

namespace zendor::forms {

using shell::on;

ComponentDialog::ComponentDialog(ProgramWindows& windows, ComponentDialogConfig config)
    : Form(windows, FormDesign{config.formName, config.caption, 4230, 1905,
                               ui::WindowStyle{.closeBox = true, .toolWindow = true}}),
      m_config(std::move(config)) {}

QVector<Field> ComponentDialog::fields() {
    const ui::ControlKind amount = amountBox(app::PlainText, m_config.rewritesOnFocus);
    // clang-format off
    return {
        // label: name, caption, left, top              column
        // kind          name                 place (twips)            member
        {{"Label1", m_config.itemLabel, 270, 270},      m_config.itemColumn,
         ui::comboBox(), m_config.comboName,  {270,  540, 2805, 315},  itemCombo},
        {{"Label2", "Mennyiség:", 270, 1080},           "MENNYISEG",
         amount,         "mebMennyiseg",      {270, 1350, 1275, 285},  mebMennyiseg},
    };
    // clang-format on
}

void ComponentDialog::build(ui::Window* w) {
    m_units.clear();
    m_canStore = true;
    m_refillOnCancel = false;
    Image1 = new ui::SunkenPanel(w, "Image1");
    ui::placeTwips(Image1, 90, 90, 3075, 1725);
    m_fields.build(w, fields());
    Label1 = m_fields.label(0);
    Label2 = m_fields.label(1);
    lblEgyseg = new ui::Label(w, "lblEgyseg");
    ui::moveTwips(lblEgyseg, 1620, 1440);
    cmdOK = new ui::Button(w, "cmdOK", "&OK");
    ui::placeTwips(cmdOK, 3240, 90, 915, 285);
    cmdMegsem = new ui::Button(w, "cmdMegsem", "&Mégsem");
    ui::placeTwips(cmdMegsem, 3240, 450, 915, 285);
    helpButton = new ui::Button(w, m_config.helpName, "&Súgó");
    ui::placeTwips(helpButton, 3240, 1530, 915, 285);
    Image1->lower();

    on(itemCombo, &ui::ComboBox::click, [this] {
        const int i = itemCombo->listIndex();
        lblEgyseg->setCaption(i >= 0 && i < m_units.size() ? m_units[i] : QString());
    });
    on(mebMennyiseg, &ui::MaskedEdit::changed, [this] { quantityChanged(); });
    on(cmdOK, &QPushButton::clicked, [this] { okClick(); });
    on(cmdMegsem, &QPushButton::clicked, [this] { cancelClick(); });
}

bool ComponentDialog::load() {
    FillItemCombo();
    if (RunMode) {
        mebMennyiseg->setValue("0");
    } else if (!shell::SelectComboItemById(itemCombo, ItemId)) {
        // The combo shows another item and the box is empty: OK would store
        // a zero quantity.
        m_canStore = false;
        cmdOK->setEnabled(false);
    } else {
        itemCombo->setEnabled(false);
        mebMennyiseg->showStored(Mennyiseg);
    }
    return true;
}

void ComponentDialog::FillItemCombo() {
    std::unique_ptr<data::Recordset> rs = shell::AppDatabase->openRecordset(m_config.itemStatement);
    if (rs->recordCount() > 0) {
        rs->moveLast();
        rs->moveFirst();
    }
    const int count = rs->recordCount();
    if (count <= 0) {
        ui::msgBox(m_config.emptyTableMessage, ui::MsgIcon::Critical, ui::MsgButtons::Ok,
                   QString());
        itemCombo->setEnabled(false);
        mebMennyiseg->setEnabled(false);
        cmdOK->setEnabled(false);
        m_canStore = false;
    } else {
        m_units.clear();
        m_units.reserve(count);
        while (!rs->eof()) {
            const int i = itemCombo->addItem(rs->field(1).toString());
            itemCombo->setItemData(i, rs->field(0).toInt());
            m_units << rs->field(2).toString();
            rs->moveNext();
        }
        itemCombo->setListIndex(0);
    }
    rs->close();
}

void ComponentDialog::quantityChanged() {
    cmdOK->setEnabled(m_canStore && !mebMennyiseg->isZero());
}

bool ComponentDialog::ComponentExists(qint32 product, qint32 item) const {
    std::unique_ptr<data::Recordset> rs =
        shell::AppDatabase->openRecordset(m_config.duplicateStatement, {product, item});
    const bool exists = rs->recordCount() > 0;
    rs->close();
    return exists;
}

ComponentDialog::Added ComponentDialog::insertComponent(qint32 product, qint32 item) const {
    Added added = Added::Stored;
    // The product is held first: whatever another program adds to its bill
    // of materials is seen by the look-up, or waits for this insert.
    const auto lookUp = [&] {
        if (!shell::AppDatabase->lockRow("Késztermék", "K_ID", product)) {
            added = Added::ProductGone;
        } else if (ComponentExists(product, item)) {
            added = Added::AlreadyThere;
        }
        return added == Added::Stored;
    };
    std::unique_ptr<data::Recordset> rs = shell::AppDatabase->openRecordset(
        m_config.insertStatement, {}, data::RecordsetMode::AppendOnly);
    // The key and its row are saved together or not at all.
    const qint32 key = shell::InsertWithNewKey(m_config.seqKey, lookUp, [&](qint32 key) {
        rs->addNew();
        rs->setField(columnIndex(*rs, m_config.keyColumn), key);
        rs->setField(columnIndex(*rs, "K_ID"), product);
        m_fields.writeRow(*rs);
        rs->update();
    });
    return key == 0 && added == Added::Stored ? Added::Refused : added;
}

void ComponentDialog::changeQuantity() {
    data::Database& db = *shell::AppDatabase;
    const double quantity = mebMennyiseg->number().toDouble();
    // The quantity shown is the stored one as a number (Null as 0): the
    // stored value stands for it while it reads so.
    QVariant shown = Mennyiseg;
    const QList<QVariantList> stored = db.rows(m_config.quantityStatement, {ComponentId});
    if (!stored.isEmpty() && stored.first().value(0).toDouble() == Mennyiseg) {
        shown = stored.first().value(0);
    }
    shell::writeShownRow(
        [&] {
            db.writeRowAsRead(m_config.updateStatement, {quantity, ComponentId}, m_config.table,
                              {{"K_ID", programWindows().kesztermekek().K_ID},
                               {m_config.itemColumn, ItemId},
                               {"MENNYISEG", shown}},
                              data::Operation::Update);
        },
        m_refillOnCancel);
}

// A write the engine refuses leaves the dialog open with what was typed.
// Once the write is stored the dialog closes, even when the window below
// cannot be refilled: that failure is shown, and a second OK would only
// meet the stored row. A stored quantity nobody typed is written back as
// stored.
void ComponentDialog::okClick() {
    if (m_fields.refuseTooLarge()) {
        return;
    }
    if (RunMode) {
        const qint32 product = programWindows().kesztermekek().K_ID;
        const qint32 item = itemCombo->itemData(itemCombo->listIndex());
        switch (insertComponent(product, item)) {
            case Added::Stored:
                break;
            case Added::AlreadyThere:
                ui::msgBox(m_config.duplicateMessage, ui::MsgIcon::Information, ui::MsgButtons::Ok,
                           QString());
                closeWindow();
                return;
            case Added::ProductGone:
                throw data::rowChangedError();
            case Added::Refused:
                return;
        }
    } else {
        changeQuantity();
    }
    closeWindow();
    (programWindows().kOsszetevok().*m_config.refill)();
}

// After a change refused over a component another program deleted, the
// list below shows the components as stored.
void ComponentDialog::cancelClick() {
    closeWindow();
    if (m_refillOnCancel) {
        m_refillOnCancel = false;
        (programWindows().kOsszetevok().*m_config.refill)();
    }
}

}  // namespace zendor::forms
