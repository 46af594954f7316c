#include "forms/base/PartnerEditor.h"

#include <QPalette>

#include "app/Guard.h"
#include "ui/Twips.h"

namespace zendor::forms {

namespace {

const QString kPostalMask = "9999";
const QString kTaxMask = "9999999999";
const QString kAccountMask = "99999999-99999999-99999999";

// The text as a value that is never Null: an empty box writes "".
QVariant storedText(const QString& text) {
    return QVariant(text.isNull() ? QString(QLatin1String("")) : text);
}

}  // namespace

EditorConfig partnerEditorConfig() {
    EditorConfig c;
    c.widthTwips = 8835;
    c.heightTwips = 4665;
    c.listHeadingName = "Label2";
    c.listRect = QRect(6210, 540, 2445, 3375);
    c.headingPos = QPoint(6210, 270);
    c.buttonsTop = 3690;
    c.bottomTop = 4320;
    c.helpLeft = 7830;
    c.editPanel = QRect(90, 90, 5955, 4065);
    c.listPanel = QRect(6120, 90, 2625, 4065);
    c.renamesListEntry = true;
    c.asksBeforeDelete = true;
    return c;
}

PartnerEditor::PartnerEditor(ProgramWindows& windows, EditorConfig config, PartnerTexts texts)
    : MasterEditor(windows, std::move(config)), m_texts(std::move(texts)) {}

void PartnerEditor::buildFields(QWidget* w) {
    NameRowLayout name;
    name.caption = m_texts.nameCaption;
    name.boxName = "txtB_NEV";
    name.boxWidth = 3885;
    name.lineX2 = 5940;
    txtB_NEV = nameRow(w, name);

    label(w, "Label1_1", "Postacím:", 270, 900);
    mebB_IRSZAM = new ui::MaskedEdit(w, "mebB_IRSZAM", 4, kPostalMask);
    ui::placeTwips(mebB_IRSZAM, 1980, 810, 645, 285);
    txtB_CIM = new ui::TextBox(w, "txtB_CIM", 100);
    ui::placeTwips(txtB_CIM, 2790, 810, 3075, 285);

    label(w, "Label1_2", "Telephely:", 270, 1260);
    mebB_IRSZAM2 = new ui::MaskedEdit(w, "mebB_IRSZAM2", 4, kPostalMask);
    ui::placeTwips(mebB_IRSZAM2, 1980, 1170, 645, 285);
    txtB_CIM2 = new ui::TextBox(w, "txtB_CIM2", 1000);
    ui::placeTwips(txtB_CIM2, 2790, 1170, 3075, 285);

    label(w, "Label1_3", "Adószám:", 270, 1620);
    mebB_ADOSZAM = new ui::MaskedEdit(w, "mebB_ADOSZAM", 10, kTaxMask);
    ui::placeTwips(mebB_ADOSZAM, 1980, 1530, 1185, 285);

    label(w, "Label1_4", "Bank:", 270, 1980);
    txtB_BANK = new ui::TextBox(w, "txtB_BANK", 100);
    ui::placeTwips(txtB_BANK, 1980, 1890, 3885, 285);

    label(w, "Label1_5", "Bankszámla szám:", 270, 2340);
    mebB_BANKSZAMLASZAM = new ui::MaskedEdit(w, "mebB_BANKSZAMLASZAM", 26, kAccountMask);
    ui::placeTwips(mebB_BANKSZAMLASZAM, 1980, 2250, 2535, 285);

    label(w, "Label1_6", "Telefon:", 270, 2700);
    txtB_TELEFON = new ui::TextBox(w, "txtB_TELEFON", 100);
    ui::placeTwips(txtB_TELEFON, 1980, 2610, 1545, 285);
    label(w, "Label1_7", "FAX:", 3780, 2700);
    txtB_FAX = new ui::TextBox(w, "txtB_FAX", 100);
    ui::placeTwips(txtB_FAX, 4320, 2610, 1545, 285);

    label(w, "Label1_8", "Kapcsolattartó neve:", 270, 3150);
    txtB_KAPCSOLATTARTO = new ui::TextBox(w, "txtB_KAPCSOLATTARTO", 100);
    ui::placeTwips(txtB_KAPCSOLATTARTO, 1980, 3150, 3885, 285);

    for (ui::MaskedEdit* box : {mebB_IRSZAM.data(), mebB_IRSZAM2.data(), mebB_ADOSZAM.data(),
                                mebB_BANKSZAMLASZAM.data()}) {
        app::on(box, &ui::MaskedEdit::gotFocus, [box] { box->setSelStart(0); });
    }

    setFields({textField(1, txtB_NEV), maskedField(2, mebB_IRSZAM), textField(3, txtB_CIM),
               maskedField(4, mebB_IRSZAM2), textField(5, txtB_CIM2), maskedField(6, mebB_ADOSZAM),
               textField(7, txtB_BANK), maskedField(8, mebB_BANKSZAMLASZAM),
               textField(9, txtB_TELEFON), textField(10, txtB_FAX),
               textField(11, txtB_KAPCSOLATTARTO)});

    for (QWidget* control : fieldControls()) {
        QPalette palette = control->palette();
        // A disabled box (browse mode) draws its text greyed, as every box does.
        if (m_texts.textColor.isValid()) {
            palette.setColor(QPalette::Active, QPalette::Text, m_texts.textColor);
            palette.setColor(QPalette::Inactive, QPalette::Text, m_texts.textColor);
        }
        if (control == txtB_NEV && m_texts.nameBackground.isValid()) {
            palette.setColor(QPalette::Base, m_texts.nameBackground);
        }
        control->setPalette(palette);
    }
}

FieldColumn PartnerEditor::maskedField(int column, ui::MaskedEdit* box) {
    return {column, box, [box](const QVariant& v) { box->showStored(v); },
            [box] {
                const std::optional<QVariant> kept = box->untouchedStored();
                return storedText(kept ? kept->toString() : box->value());
            }};
}

bool PartnerEditor::ValidateFields() {
    if (!required(txtB_NEV, "A név megadása kötelező!")) {
        return false;
    }
    if (mebB_IRSZAM->value().size() != 4) {
        return fail("A postacím nincs kitöltve helyesen!", mebB_IRSZAM);
    }
    if (!required(txtB_CIM, "A postacím nincs kitöltve helyesen!")) {
        return false;
    }
    if (mebB_ADOSZAM->value().size() != 10) {
        return fail("Az adószám nincs kitöltve helyesen!", mebB_ADOSZAM);
    }
    if (mebB_BANKSZAMLASZAM->value().size() != 24) {
        return fail("A bankszámlaszám nincs kitöltve helyesen!", mebB_BANKSZAMLASZAM);
    }
    return required(txtB_KAPCSOLATTARTO, "A kapcsolattartó neve nincs kitöltve!");
}

}  // namespace zendor::forms
