/*
 * Ties a window's controls to the columns of a row. The build gives each field one index, shared
 * by its control and m_columns; showRow and writeRow walk that index in opposite directions and
 * look each column up by name.
 */
#include "forms/base/FieldTable.h"

#include "app/NumberText.h"
#include "data/DbError.h"
#include "shell/Global.h"

namespace zendor::forms {

ui::ControlKind amountBox(QString (*stored)(double), bool rewritesOnFocus) {
    ui::NumberBoxDesign design;
    design.maxLength = 64;
    design.forms = {stored, app::FixedTwoDecimals, app::TwoOrMoreDecimals};
    design.onFocus = ui::FocusSelection::WholeText;
    design.rewritesOnFocus = rewritesOnFocus;
    return ui::numberBox(shell::BoxNumberRules(), design);
}

int columnIndex(const data::Recordset& rs, const QString& name) {
    for (int i = 0; i < rs.fieldCount(); ++i) {
        if (rs.fieldName(i).compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    throw data::DbError(data::errc::kGeneric, "Nincs ilyen oszlop: " + name);
}

void FieldTable::build(QWidget* window, const QVector<Field>& fields) {
    QVector<ui::ControlDesign> designs;
    designs.reserve(fields.size());
    // The same table is built again at the next showing; columns left from the last one would
    // shift the indexes away from the controls.
    m_columns.clear();
    for (const Field& f : fields) {
        designs.append({f.label, f.kind, f.name, f.place});
        m_columns.append(f.column);
    }
    EditControls::build(window, designs);
    for (int i = 0; i < fields.size(); ++i) {
        fields[i].member.keep(widget(i));
    }
}

void FieldTable::showRow(const data::Recordset& rs) {
    for (int i = 0; i < count(); ++i) {
        if (!m_columns[i].isEmpty()) {
            show(i, rs.field(columnIndex(rs, m_columns[i])));
        }
    }
}

// Only fills the row: the caller starts it with addNew or edit and stores it with update.
void FieldTable::writeRow(data::Recordset& rs) const {
    for (int i = 0; i < count(); ++i) {
        if (!m_columns[i].isEmpty()) {
            rs.setField(columnIndex(rs, m_columns[i]), value(i));
        }
    }
}

}  // namespace zendor::forms
