#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include "forms/base/FieldTable.h"
#include "forms/base/Form.h"
#include "ui/Controls.h"

namespace zendor::forms {

class frmKOsszetevok;

// What tells the raw-material component dialog from the packaging one.
struct ComponentDialogConfig {
    QString formName;
    QString caption;
    QString itemLabel;
    QString comboName;
    QString helpName;
    // Key, name and unit text of every item that may become a component.
    QString itemStatement;
    QString emptyTableMessage;
    // Parameters: the product's key, the item's key.
    QString duplicateStatement;
    QString duplicateMessage;
    QString insertStatement;
    QString table;       // of the components
    QString keyColumn;   // of the component's row
    QString itemColumn;  // the item's key in the component's row
    QString seqKey;
    // Parameters: the quantity, the component's key.
    QString updateStatement;
    // The stored quantity; parameter: the component's key.
    QString quantityStatement;
    // Getting the focus rewrites the quantity in its two-decimal form.
    bool rewritesOnFocus = false;
    void (frmKOsszetevok::*refill)() = nullptr;
};

// Adds a component to the bill of materials of the current product, or
// changes the quantity of one. The raw-material and the packaging dialogs are
// this one window with their own configuration.
class ComponentDialog : public Form {
  public:
    // Set by the opener before the dialog is shown: true adds a component,
    // false changes the quantity of the component ComponentId, whose item is
    // ItemId and whose quantity is Mennyiseg.
    bool RunMode = true;
    qint32 ItemId = 0;
    qint32 ComponentId = 0;
    double Mennyiseg = 0;

    const ComponentDialogConfig& config() const { return m_config; }

    QPointer<ui::Label> Label1;
    QPointer<ui::ComboBox> itemCombo;
    QPointer<ui::Label> Label2;
    QPointer<ui::NumberBox> mebMennyiseg;
    QPointer<ui::Label> lblEgyseg;
    QPointer<ui::Button> cmdOK;
    QPointer<ui::Button> cmdMegsem;
    QPointer<ui::Button> helpButton;
    QPointer<ui::SunkenPanel> Image1;

  protected:
    ComponentDialog(ProgramWindows& windows, ComponentDialogConfig config);

    void build(ui::Window* window) override;
    bool load() override;

  private:
    // The item and its quantity, as the component's row stores them.
    QVector<Field> fields();
    void FillItemCombo();
    bool ComponentExists(qint32 product, qint32 item) const;
    // What became of an add.
    enum class Added { Stored, AlreadyThere, ProductGone, Refused };
    // Takes the component's key from the counter and inserts its row for
    // the product with the item and quantity shown, unless the product
    // already has the item: that look-up and the insert are one step for
    // other programs. Refused: not saved, and the user was told why.
    Added insertComponent(qint32 product, qint32 item) const;
    // Writes the quantity over the component's row as long as it holds what
    // the dialog showed.
    void changeQuantity();
    void quantityChanged();
    void okClick();
    void cancelClick();

    ComponentDialogConfig m_config;
    FieldTable m_fields;
    QStringList m_units;  // the unit text of each combo entry
    // False while OK may not store: no item to choose, or a change whose
    // item is not among the entries.
    bool m_canStore = true;
    bool m_refillOnCancel = false;  // a change was refused over a component gone meanwhile
};

}  // namespace zendor::forms
