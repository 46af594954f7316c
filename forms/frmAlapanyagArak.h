#pragma once

#include <QPointer>

#include "forms/base/FieldTable.h"
#include "forms/base/Form.h"
#include "ui/Controls.h"

namespace zendor::forms {

// The price of the raw-material editor's current raw material from each
// supplier, the own company included: one AlapanyagÁrak row per pair.
class frmAlapanyagArak : public Form {
  public:
    explicit frmAlapanyagArak(ProgramWindows& windows);

    QPointer<ui::Label> Label1;
    QPointer<ui::ListBox> lstSzallitok;
    QPointer<ui::Label> Label2;
    // Its tag is the AR_ID of the pair's row, empty while the pair has none.
    QPointer<ui::NumberBox> mebAR;
    QPointer<ui::Label> Label3;
    QPointer<ui::Button> cmdHozzarendel;
    QPointer<ui::Button> cmdMegsem;
    QPointer<ui::Button> cmdKilep;
    QPointer<ui::Button> cmdHelp;
    QPointer<ui::SunkenPanel> Image1;

  protected:
    void build(ui::Window* window) override;
    bool load() override;

  private:
    // The price of the pair; written by the window's own statements.
    QVector<Field> fields();
    void supplierClick();
    void supplierDblClick();
    void okClick();
    void browse();
    void cancelClick();
    // Takes the row's key from the counter and inserts the pair's row.
    // 0 when the row was not saved (and the user was told why).
    qint32 insertPrice(qint32 material, qint32 supplier, const QVariant& price) const;

    FieldTable m_fields;
    FormRecordset m_rsSzallitok{*this};
    // True while the box shows the selected pair's stored price.
    bool m_priceLoaded = false;
    bool m_rereadOnCancel = false;  // a price was refused over a row gone meanwhile
};

}  // namespace zendor::forms
