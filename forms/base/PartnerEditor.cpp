/*
 * Gives the shared editor cycle a partner's edit area: a table of eleven boxes, their focus and
 * colour behaviour, and the checks on what they hold. Each table row ties a database column to a
 * member pointer, and buildBeside() and ValidateFields() work through those pointers, so the boxes
 * must exist before either runs. What differs between partner editors comes in through the
 * constructor as texts and colours, while the measurements come from one common configuration.
 */
#include "forms/base/PartnerEditor.h"

#include <QPalette>

#include "shell/Guard.h"

namespace zendor::forms {

// The measurements depend on one another: the edit panel ends at 90 + 5955 = 6045, the list panel
// runs from 6120 to 8745, and the window's 8835 leaves a margin of 90. Form name, statement and
// key column stay unset here for the caller to fill in.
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
    c.nameLineRight = 5940;
    c.renamesListEntry = true;
    c.asksBeforeDelete = true;
    return c;
}

PartnerEditor::PartnerEditor(ProgramWindows& windows, EditorConfig config, PartnerTexts texts)
    : MasterEditor(windows, std::move(config)), m_texts(std::move(texts)) {}

// A row with an empty label continues the line of the row before it: the postal code ends at 1980
// + 645 = 2625 and its address box starts at 2790.
QVector<Field> PartnerEditor::fields() {
    using ui::maskedBox, ui::textBox;
    const ui::ControlKind postal = maskedBox(4, "9999");
    const ui::ControlKind taxNumber = maskedBox(10, "9999999999");
    const ui::ControlKind account = maskedBox(26, "99999999-99999999-99999999");
    // clang-format off
    return {
        // label: name, caption, left, top                               column
        // kind         name                   place (twips)             member
        {{"Label1_0", m_texts.nameCaption, 270, 360},                    "B_NEV",
         textBox(100),  "txtB_NEV",            {1980,  270, 3885,  285}, txtB_NEV},
        {{"Label1_1", "Postacím:", 270, 900},                            "B_IRSZAM",
         postal,        "mebB_IRSZAM",         {1980,  810,  645,  285}, mebB_IRSZAM},
        {{},                                                             "B_CIM",
         textBox(100),  "txtB_CIM",            {2790,  810, 3075,  285}, txtB_CIM},
        {{"Label1_2", "Telephely:", 270, 1260},                          "B_IRSZAM2",
         postal,        "mebB_IRSZAM2",        {1980, 1170,  645,  285}, mebB_IRSZAM2},
        {{},                                                             "B_CIM2",
         textBox(1000), "txtB_CIM2",           {2790, 1170, 3075,  285}, txtB_CIM2},
        {{"Label1_3", "Adószám:", 270, 1620},                            "B_ADOSZAM",
         taxNumber,     "mebB_ADOSZAM",        {1980, 1530, 1185,  285}, mebB_ADOSZAM},
        {{"Label1_4", "Bank:", 270, 1980},                               "B_BANK",
         textBox(100),  "txtB_BANK",           {1980, 1890, 3885,  285}, txtB_BANK},
        {{"Label1_5", "Bankszámla szám:", 270, 2340},                    "B_BANKSZAMLASZAM",
         account,       "mebB_BANKSZAMLASZAM", {1980, 2250, 2535,  285}, mebB_BANKSZAMLASZAM},
        {{"Label1_6", "Telefon:", 270, 2700},                            "B_TELEFON",
         textBox(100),  "txtB_TELEFON",        {1980, 2610, 1545,  285}, txtB_TELEFON},
        {{"Label1_7", "FAX:", 3780, 2700},                               "B_FAX",
         textBox(100),  "txtB_FAX",            {4320, 2610, 1545,  285}, txtB_FAX},
        {{"Label1_8", "Kapcsolattartó neve:", 270, 3150},                "B_KAPCSOLATTARTO",
         textBox(100),  "txtB_KAPCSOLATTARTO", {1980, 3150, 3885,  285}, txtB_KAPCSOLATTARTO},
    };
    // clang-format on
}

void PartnerEditor::buildBeside(QWidget*) {
    for (ui::MaskedEdit* box : {mebB_IRSZAM.data(), mebB_IRSZAM2.data(), mebB_ADOSZAM.data(),
                                mebB_BANKSZAMLASZAM.data()}) {
        // Typing starts at the first mask position, wherever the caret stood before.
        shell::on(box, &ui::MaskedEdit::gotFocus, [box] { box->setSelStart(0); });
    }
    for (QWidget* control : editFields().widgets()) {
        // Works on a copy of the control's own palette, so the roles not set below keep their
        // colours.
        QPalette palette = control->palette();
        // A disabled box (browse mode) draws its text greyed, as every box does.
        if (m_texts.textColor.isValid()) {
            palette.setColor(QPalette::Active, QPalette::Text, m_texts.textColor);
            palette.setColor(QPalette::Inactive, QPalette::Text, m_texts.textColor);
        }
        // Set without a colour group, the background also applies to the disabled state, so the
        // name box keeps it in browse mode, unlike the text colour.
        if (control == txtB_NEV && m_texts.nameBackground.isValid()) {
            palette.setColor(QPalette::Base, m_texts.nameBackground);
        }
        control->setPalette(palette);
    }
}

// The first failing check ends the run, so the user gets one message at a time. The second
// address, bank, telephone and fax are not checked and may stay empty.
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
    // The mask has 26 positions, of which two are hyphens; the length compared here is that of the
    // 24 digits alone.
    if (mebB_BANKSZAMLASZAM->value().size() != 24) {
        return fail("A bankszámlaszám nincs kitöltve helyesen!", mebB_BANKSZAMLASZAM);
    }
    return required(txtB_KAPCSOLATTARTO, "A kapcsolattartó neve nincs kitöltve!");
}

}  // namespace zendor::forms
