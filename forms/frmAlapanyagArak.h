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
    // The look-up "one row per pair" and the insert are one step for other
    // programs: when the pair got its row meanwhile, or its raw material or
    // supplier is gone, nothing is written, TAKEN becomes true and the
    // result is 0.
    qint32 insertPrice(qint32 material, qint32 supplier, const QVariant& price, bool& taken) const;

    FieldTable m_fields;
    FormRecordset m_rsSzallitok{*this};
    // True while the box shows the selected pair's stored price.
    bool m_priceLoaded = false;
    // The pair's row as the lookup read it, which a price is written over only
    // while it still holds.
    qint32 m_materialRead = 0;
    qint32 m_supplierRead = 0;
    QVariant m_priceRead;
    bool m_rereadOnCancel = false;  // a price was refused over a row gone meanwhile
};

}  // namespace zendor::forms
