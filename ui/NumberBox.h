#pragma once

#include <QString>
#include <QVariant>

#include "ui/MaskedEdit.h"

namespace zendor::ui {

// How the number boxes read a text and what they say of a number they cannot
// store: the program's number text, given by the program (the toolkit knows
// no number rules of its own).
struct NumberRules {
    // The number at the start of a text; 0 when none reads.
    double (*read)(const QString& text) = nullptr;
    // True when the text begins with a number too large to store.
    bool (*tooLarge)(const QString& text) = nullptr;
    QString tooLargeMessage;
};

// The texts a number box writes its number in.
struct NumberForms {
    QString (*stored)(double) = nullptr;  // a stored value, as the box first shows it
    QString (*typed)(double) = nullptr;   // a typed number, once the box is left
    // A stored value nobody typed, once the box is left: it must show the
    // value whole (the value itself is kept whatever the text shows).
    QString (*kept)(double) = nullptr;
};

enum class FocusSelection {
    None,          // the caret stays where the focus put it
    CaretToStart,  // the caret goes to the start, nothing selected
    WholeText,     // the whole text is selected, so that typing replaces it
};

struct NumberBoxDesign {
    int maxLength = 0;
    NumberForms forms;
    FocusSelection onFocus = FocusSelection::None;
    // Getting the focus writes the text as leaving the box does.
    bool rewritesOnFocus = false;
    // A text that reads as 0 (empty, a lone sign or point, "0.") becomes "0"
    // at once, whoever changed it.
    bool zeroAtOnce = false;
};

// A masked box without a mask that holds a number: the one number box of
// every window. It tells a stored value the user has not changed from a
// typed number: number() gives the stored value back exactly (never the
// number its text reads as), while a typed number is read from the text and
// written in the box's forms when the box is left. A typed number too large
// to store is kept as typed and refused by refuseTooLarge(), never taken
// for 0.
class NumberBox : public MaskedEdit {
    Q_OBJECT
  public:
    NumberBox(QWidget* parent, const QString& name, const NumberRules& rules,
              const NumberBoxDesign& design);

    // The number to store: a stored value the user has not changed, as it
    // was stored (a Null too); otherwise the number the text begins with.
    QVariant number() const;
    // True when the number reads as 0; a number too large to store does not.
    bool isZero() const;
    // True when the user's text begins with a number too large to store.
    bool tooLarge() const;
    // For a window's OK: when the box holds a number too large to store,
    // says so, takes the focus and gives true; the text stays as typed.
    bool refuseTooLarge();

  protected:
    QString storedText(const QVariant& stored) const override;

  private:
    void enter();
    void leave();
    void textChanged();

    NumberRules m_rules;
    NumberBoxDesign m_design;
    bool m_reentered = false;  // set while the zero rule rewrites the text
};

}  // namespace zendor::ui
