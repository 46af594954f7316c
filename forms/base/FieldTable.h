#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

#include "data/Recordset.h"
#include "ui/EditControls.h"

namespace zendor::forms {

// The window's member that keeps a field's control (one of its QPointers).
class FieldMember {
  public:
    FieldMember() = default;
    // Not explicit: a table row names the member as it stands.
    template <typename Control>
    FieldMember(QPointer<Control>& member)
        : m_keep([&member](QWidget* control) { member = qobject_cast<Control*>(control); }) {}
    void keep(QWidget* control) const {
        if (m_keep) {
            m_keep(control);
        }
    }

  private:
    std::function<void(QWidget*)> m_keep;
};

// One field of a window: the label before it and the column of the row it
// shows and writes, by name; the kind of its control with its length or
// mask, the control's name and place; the window's member that keeps it.
struct Field {
    ui::LabelPlace label;  // twips; no name: no label
    QString column;        // empty: the field is not stored
    ui::ControlKind kind;
    QString name;
    QRect place;  // twips
    FieldMember member;
};

// A window's fields, built from its table of them: the one place that says
// how a row is shown, written, buffered, restored and cleared. The controls
// are handled as their kinds say (ui::EditControls); each column is found
// in the row by its name.
class FieldTable : public ui::EditControls {
  public:
    // Builds the labels and controls on window and keeps each control in
    // its row's member.
    void build(QWidget* window, const QVector<Field>& fields);

    // The current row of rs into the fields that show a column.
    void showRow(const data::Recordset& rs);
    // The fields that show a column into the row being edited or added.
    void writeRow(data::Recordset& rs) const;

  private:
    QStringList m_columns;
};

// A box of a price or a quantity, up to 64 characters, its whole text
// selected when it takes the focus: a stored value shown in the form STORED
// gives, a typed one with two decimals once the box is left (a stored one
// nobody typed: whole); REWRITES: taking the focus writes the text as
// leaving does.
ui::ControlKind amountBox(QString (*stored)(double), bool rewritesOnFocus = false);

// The position of the column NAME in the rows of rs; a statement without
// that column is refused as the engine refuses an unknown column.
int columnIndex(const data::Recordset& rs, const QString& name);

}  // namespace zendor::forms
