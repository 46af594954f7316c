#pragma once

#include "forms/base/MasterEditor.h"

namespace zendor::forms {

// What tells the customer editor from the supplier editor beyond the cycle's
// own differences.
struct PartnerTexts {
    QString nameCaption;    // the name row's label
    QColor nameBackground;  // invalid: the default colours
    QColor textColor;       // of every edit control; invalid: default
};

// The layout both partner editors share; each adds its own texts.
EditorConfig partnerEditorConfig();

// The supplier and customer editors: name, postal address, site, tax number,
// bank, bank account, telephone, fax and contact person, all stored as text.
class PartnerEditor : public MasterEditor {
  public:
    PartnerEditor(ProgramWindows& windows, EditorConfig config, PartnerTexts texts);

    QPointer<ui::TextBox> txtB_NEV;
    QPointer<ui::MaskedEdit> mebB_IRSZAM;
    QPointer<ui::TextBox> txtB_CIM;
    QPointer<ui::MaskedEdit> mebB_IRSZAM2;
    QPointer<ui::TextBox> txtB_CIM2;
    QPointer<ui::MaskedEdit> mebB_ADOSZAM;
    QPointer<ui::TextBox> txtB_BANK;
    QPointer<ui::MaskedEdit> mebB_BANKSZAMLASZAM;
    QPointer<ui::TextBox> txtB_TELEFON;
    QPointer<ui::TextBox> txtB_FAX;
    QPointer<ui::TextBox> txtB_KAPCSOLATTARTO;

  protected:
    QVector<Field> fields() override;
    void buildBeside(QWidget* window) override;
    bool ValidateFields() override;

  private:
    PartnerTexts m_texts;
};

}  // namespace zendor::forms
