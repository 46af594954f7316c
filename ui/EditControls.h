#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "ui/ComboBox.h"
#include "ui/Decoration.h"
#include "ui/MaskedEdit.h"
#include "ui/NumberBox.h"

// The edit controls of a window as its design states them, one row each,
// and what every kind of control does as a field: how it shows a stored
// value and gives one back, what an undo buffer keeps of it, and what it
// holds when cleared.
namespace zendor::ui {

// A label at its top-left corner (twips), sized to its caption.
struct LabelPlace {
    QString name;  // empty: no label
    QString caption;
    int left = 0;
    int top = 0;
};
Label* placeLabel(QWidget* window, const LabelPlace& place);

// How the entries of a combo stand for stored values.
struct ComboValues {
    // Selects the entry that stands for stored (or says why none does).
    void (*show)(ComboBox* combo, const QVariant& stored) = nullptr;
    // The stored value the selected entry stands for.
    QVariant (*value)(const ComboBox* combo) = nullptr;
};

// The kind of an edit control with what its design gives it.
struct ControlKind {
    enum Type { Text, Memo, Masked, Number, Combo, Check, Whole };
    Type type = Text;
    int length = 0;  // the most the user may type (0: no limit); a masked box's mask decides
    QString mask;    // a masked box's digit places
    NumberRules rules;
    NumberBoxDesign number;  // its maxLength is length
    QStringList entries;     // a combo's fixed entries; none: the window fills it
    // A combo's entries stand for their item data unless these say otherwise.
    const ComboValues* values = nullptr;
    QString caption;  // a check box's own text
};

// A text stored and shown as it stands.
ControlKind textBox(int maxLength);
// A note: shown as stored; stored as Null when it holds nothing but blanks.
ControlKind memoBox(int maxLength);
// A masked box: a box the user left alone writes back the stored text
// unchanged (also where it did not fit the mask); a box the user changed
// writes its value. Never Null: an empty box writes "".
ControlKind maskedBox(int length, const QString& mask);
// A number box: a stored value nobody typed goes back as stored; otherwise
// the number its text begins with.
ControlKind numberBox(const NumberRules& rules, const NumberBoxDesign& design);
// A drop-down list of entries (none: filled by the window).
ControlKind comboBox(const QStringList& entries = {}, const ComboValues* values = nullptr);

// A check box: shows a stored value other than 0 (Null: none) ticked; a
// box the user left as shown writes back the stored value unchanged, a
// changed one 1 or 0.
ControlKind checkBox(const QString& caption);
// A box of a whole number, at most maxLength characters: a stored number
// shown as its digits, Null as nothing; a box the user left as shown
// writes back the stored value, a blank one Null, digits their number and
// anything else its text (which the window refuses before writing).
ControlKind wholeNumberBox(int maxLength);

// One edit control of a window, with the label before it.
struct ControlDesign {
    LabelPlace label;
    ControlKind kind;
    QString name;  // the control's objectName
    QRect place;   // twips
};

// What an undo buffer keeps of one control: its text (a combo's list index
// as a decimal text) and, for a masked or number box, what it stood for.
using SavedControl = MaskedEdit::State;

// Empty once its blanks (spaces) are trimmed; a tab or a line break is text.
bool isBlank(const QString& text);

// The edit controls of a window built from their designs, each handled as
// its kind says. They live as long as their window; forget() them when it
// closes.
class EditControls {
  public:
    // Builds each control, after its label, on window. They are created in
    // the order of their places, top to bottom and left to right, so that
    // Tab follows them down the window; they are numbered in the order given.
    void build(QWidget* window, const QVector<ControlDesign>& designs);
    void forget();

    int count() const { return static_cast<int>(m_controls.size()); }
    QWidget* widget(int i) const { return m_controls[i].widget; }
    Label* label(int i) const { return m_controls[i].label; }
    const ControlKind& kind(int i) const { return m_controls[i].kind; }
    QVector<QWidget*> widgets() const;

    // The stored value into control i, and the value it gives back to store.
    void show(int i, const QVariant& stored);
    QVariant value(int i) const;

    void setEnabled(bool enabled);
    // For the undo buffer: every control's state, and each given back.
    QVector<SavedControl> save() const;
    void restore(const QVector<SavedControl>& saved);
    // Every box empty, a number box "0", every combo on its first entry.
    void clear();
    // The first number box holding a number too large to store says so and
    // takes the focus: true. False when every number can be stored.
    bool refuseTooLarge();

  private:
    struct Control {
        ControlKind kind;
        QPointer<QWidget> widget;
        QPointer<Label> label;
        QVariant stored;  // what a check box or a whole number box shows
    };
    QVector<Control> m_controls;
};

}  // namespace zendor::ui
