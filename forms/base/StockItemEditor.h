#pragma once

#include "forms/base/MasterEditor.h"

namespace zendor::forms {

// The raw-material, packaging and finished-product editors: unit combos
// filled at load, and the row to preselect given by DefaultID.
class StockItemEditor : public MasterEditor {
  public:
    using MasterEditor::MasterEditor;

    // The key of the row FillList selects; set by the stock reports, kept for
    // the whole run.
    qint32 DefaultID = 0;

  protected:
    bool beforeLoad() override { return FillUnitCombo(); }
    int entryToSelect() const override { return SelectListItemById(DefaultID); }
    // An item the ledger's documents name (it has stock moves) stays.
    bool refusesSomeDeletions() const override { return true; }
    QString deletionRefusal(const QVariant& key) override;

    // True when the editor shows COLUMN of TABLE (one of the lots'): behind
    // the receipts' setting, on a database that holds it.
    bool showsLotColumn(const QString& table, const QString& column) const;

    // Fills every unit combo of the fields with the units.
    bool FillUnitCombo();
    int SelectListItemById(qint32 id) const;

    // A unit combo, filled at load: shows the stored unit key (or says it is
    // missing and selects the first), stores the key of the selected entry.
    static ui::ControlKind unitCombo();
    // The VAT combo with its two fixed entries: 0.25 selects "25 %", 0.12
    // "12 %"; any other value is reported and shows "25 %".
    static ui::ControlKind vatCombo();
    // A number box of at most 8 characters: a stored value shown in the form
    // shown, a typed one normalised on losing the focus, never left reading 0
    // in any other form than "0".
    static ui::ControlKind stockNumber(QString (*shown)(double), ui::FocusSelection onFocus);
};

}  // namespace zendor::forms
