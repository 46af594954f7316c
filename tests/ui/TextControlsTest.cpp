// The masked edit box (its value, its change and focus events), the memo box's
// maximum length, typed with real keys into shown controls.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>

#include "tests/ui/UiTest.h"
#include "ui/Controls.h"
#include "ui/MessageBox.h"

namespace zendor::ui {
namespace {

using test::HostWindow;

const QString kBankMask = QStringLiteral("99999999-99999999-99999999");

class MaskedEditTest : public testing::Test {
  protected:
    MaskedEdit* box(const QString& mask, int maxLength = 26) {
        auto* b =
            new MaskedEdit(host.get(), QStringLiteral("meb%1").arg(++m_count), maxLength, mask);
        b->setGeometry(10, 10 + 30 * m_count, 300, 24);
        return b;
    }
    // Focus into the box with the caret at the start, as a click there would.
    void focusAtStart(MaskedEdit* b) {
        ASSERT_TRUE(host.showActive());
        b->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([b] { return b->hasFocus(); }));
        b->setCursorPosition(0);
    }

    HostWindow host;

  private:
    int m_count = 0;
};

TEST_F(MaskedEditTest, TypedDigitsAreTheValueWithoutLiteralsOrPrompts) {
    MaskedEdit* b = box(kBankMask);
    focusAtStart(b);
    QTest::keyClicks(b, QStringLiteral("1234567890123"));
    EXPECT_EQ(b->value(), QStringLiteral("1234567890123"));
    EXPECT_EQ(b->displayText(), QStringLiteral("12345678-90123___-________"));
    // Letters find no place; the hyphens are skipped over, not typed over.
    QTest::keyClicks(b, QStringLiteral("x45-"));
    EXPECT_EQ(b->value(), QStringLiteral("123456789012345"));
}

TEST_F(MaskedEditTest, ValueWrittenBackFillsThePlacesAgain) {
    MaskedEdit* b = box(kBankMask);
    b->setValue(QStringLiteral("123456789012345678901234"));
    EXPECT_EQ(b->displayText(), QStringLiteral("12345678-90123456-78901234"));
    EXPECT_EQ(b->value(), QStringLiteral("123456789012345678901234"));

    MaskedEdit* copy = box(kBankMask);
    copy->setValue(b->value());
    EXPECT_EQ(copy->displayText(), b->displayText());

    // A partly filled value comes back in the first places.
    b->setValue(QStringLiteral("1234567890123"));
    EXPECT_EQ(b->displayText(), QStringLiteral("12345678-90123___-________"));
    EXPECT_EQ(b->value(), QStringLiteral("1234567890123"));

    b->setValue(QString());
    EXPECT_EQ(b->value(), QString());
    EXPECT_EQ(b->displayText(), QStringLiteral("________-________-________"));
}

TEST_F(MaskedEditTest, PartlyFilledBoxKeepsItsDigitsInPlace) {
    MaskedEdit* b = box(QStringLiteral("9999"), 4);
    EXPECT_EQ(b->value(), QString());
    EXPECT_EQ(b->displayText(), QStringLiteral("____"));
    focusAtStart(b);
    QTest::keyClicks(b, QStringLiteral("12"));
    EXPECT_EQ(b->value(), QStringLiteral("12"));
    EXPECT_EQ(b->displayText(), QStringLiteral("12__"));

    b->setValue(QStringLiteral("1234"));
    b->setCursorPosition(1);
    QTest::keyClick(b, Qt::Key_Delete);
    EXPECT_EQ(b->displayText(), QStringLiteral("1_34"));
    EXPECT_EQ(b->value(), QStringLiteral("134"));

    // Typing continues after the digits that setText wrote.
    b->setValue(QStringLiteral("98"));
    QTest::keyClicks(b, QStringLiteral("7"));
    EXPECT_EQ(b->displayText(), QStringLiteral("987_"));
}

// A box the user changed in any way counts as edited, whatever its text ends
// as; keys that change nothing, and values set from code, do not.
TEST_F(MaskedEditTest, AnyChangeByTheUserCountsAsEditedWhateverTheTextEndsAs) {
    struct Case {
        const char* name;
        std::function<void(MaskedEdit*)> act;
        bool edited;
    };
    const auto keys = [](std::vector<QKeyCombination> combos) {
        return [combos](MaskedEdit* b) {
            for (QKeyCombination k : combos) {
                QTest::keyClick(b, k.key(), k.keyboardModifiers());
            }
        };
    };
    const Case cases[] = {
        {"retyped",
         [](MaskedEdit* b) {
             QTest::keyClick(b, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(b, QStringLiteral("6000"));
         },
         true},
        {"typed over the same digit",
         [](MaskedEdit* b) { QTest::keyClicks(b, QStringLiteral("6")); }, true},
        {"cut and pasted back",
         keys({Qt::CTRL | Qt::Key_A, Qt::CTRL | Qt::Key_X, Qt::CTRL | Qt::Key_V}), true},
        {"deleted and undone", keys({Qt::Key_End, Qt::Key_Backspace, Qt::CTRL | Qt::Key_Z}), true},
        {"moved about", keys({Qt::Key_End, Qt::Key_Left, Qt::Key_Home}), false},
        {"a key with no place", [](MaskedEdit* b) { QTest::keyClicks(b, QStringLiteral("x")); },
         false},
        {"Delete at the end", keys({Qt::Key_End, Qt::Key_Delete}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MaskedEdit* b = box(QStringLiteral("9999"), 4);
        b->show();
        b->showStored(QStringLiteral("60001"));
        EXPECT_EQ(b->value(), QStringLiteral("6000"));
        focusAtStart(b);
        c.act(b);
        EXPECT_EQ(b->value(), QStringLiteral("6000"));
        EXPECT_EQ(b->edited(), c.edited);
        EXPECT_EQ(b->untouchedStored(),
                  c.edited ? std::nullopt : std::optional<QVariant>(QStringLiteral("60001")));
        // The undo buffer gives the box back as it stood.
        const MaskedEdit::State state = b->state();
        b->setValue(QStringLiteral("12"));
        EXPECT_FALSE(b->edited());
        EXPECT_EQ(b->untouchedStored(), std::nullopt);
        b->restore(state);
        EXPECT_EQ(b->value(), QStringLiteral("6000"));
        EXPECT_EQ(b->edited(), c.edited);
        EXPECT_EQ(b->untouchedStored().has_value(), !c.edited);
    }
}

TEST_F(MaskedEditTest, ChangedIsRaisedForTypedAndCodeSetText) {
    MaskedEdit* masked = box(QStringLiteral("9999"), 4);
    MaskedEdit* plain = box(QString(), 8);
    for (MaskedEdit* b : {masked, plain}) {
        SCOPED_TRACE(b->objectName().toStdString());
        QStringList seen;
        QObject::connect(b, &MaskedEdit::changed, b, [&seen, b] { seen << b->value(); });
        b->setValue(QStringLiteral("12"));
        EXPECT_EQ(seen, QStringList{"12"});
        focusAtStart(b);
        b->setCursorPosition(2);
        QTest::keyClicks(b, QStringLiteral("34"));
        EXPECT_EQ(seen, (QStringList{"12", "123", "1234"}));
        b->setValue(QString());
        EXPECT_EQ(seen.size(), 4);
        EXPECT_EQ(seen.last(), QString());
        QObject::disconnect(b, &MaskedEdit::changed, b, nullptr);
    }
}

// The numeric boxes of the editors set the text again from their change
// handler; the nested change must arrive and the final text stay.
TEST_F(MaskedEditTest, TextSetFromTheChangeHandlerStays) {
    MaskedEdit* b = box(QString(), 8);
    int changes = 0;
    QObject::connect(b, &MaskedEdit::changed, b, [&] {
        ++changes;
        if (b->value() == QStringLiteral(".")) {
            b->setValue(QStringLiteral("0"));
        }
    });
    focusAtStart(b);
    QTest::keyClicks(b, QStringLiteral("."));
    EXPECT_EQ(b->value(), QStringLiteral("0"));
    EXPECT_EQ(changes, 2);
    QTest::keyClicks(b, QStringLiteral("5"));
    EXPECT_EQ(b->value(), QStringLiteral("05"));
}

// The maximum length stops typing, never a text set from code: a stored
// number longer than the box takes is shown (and saved back) whole.
TEST_F(MaskedEditTest, WithoutMaskTheMaximumLengthHoldsForTyping) {
    MaskedEdit* b = box(QString(), 8);
    focusAtStart(b);
    QTest::keyClicks(b, QStringLiteral("1234567890"));
    EXPECT_EQ(b->value(), QStringLiteral("12345678"));
    b->setValue(QStringLiteral("7.250"));
    EXPECT_EQ(b->value(), QStringLiteral("7.250"));
    b->setValue(QStringLiteral(" 12345678"));
    EXPECT_EQ(b->value(), QStringLiteral(" 12345678"));
    QTest::keyClick(b, Qt::Key_End);
    QTest::keyClicks(b, QStringLiteral("9"));
    EXPECT_EQ(b->value(), QStringLiteral(" 12345678"));
    QTest::keyClick(b, Qt::Key_Backspace);
    EXPECT_EQ(b->value(), QStringLiteral(" 1234567"));
    b->setValue(QString());
    QTest::keyClicks(b, QStringLiteral("abcdefghij"));
    EXPECT_EQ(b->value(), QStringLiteral("abcdefgh"));
}

TEST_F(MaskedEditTest, CaretAndSelection) {
    MaskedEdit* b = box(QString(), 8);
    b->setValue(QStringLiteral("12345"));
    b->setSelStart(2);
    EXPECT_EQ(b->selStart(), 2);
    EXPECT_EQ(b->selLength(), 0);
    b->setSelLength(2);
    EXPECT_EQ(b->selectedText(), QStringLiteral("34"));
    EXPECT_EQ(b->selStart(), 2);
    EXPECT_EQ(b->selLength(), 2);
    b->setSelStart(0);
    EXPECT_EQ(b->selLength(), 0);
    EXPECT_EQ(b->cursorPosition(), 0);
}

TEST_F(MaskedEditTest, FocusEventsPairUpAndIgnoreOtherWindows) {
    MaskedEdit* first = box(QString(), 8);
    MaskedEdit* second = box(QString(), 8);
    QStringList events;
    for (MaskedEdit* b : {first, second}) {
        QObject::connect(b, &MaskedEdit::gotFocus, b,
                         [&events, b] { events << "got " + b->objectName(); });
        QObject::connect(b, &MaskedEdit::lostFocus, b,
                         [&events, b] { events << "lost " + b->objectName(); });
    }
    ASSERT_TRUE(host.showActive());
    test::mouseClick(first, first->rect().center());
    ASSERT_TRUE(first->hasFocus());
    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_TRUE(second->hasFocus());
    EXPECT_EQ(events, (QStringList{"got meb1", "lost meb1", "got meb2"}));

    // Another window in front and back again: the box never lost its focus.
    events.clear();
    QWidget other;
    other.setObjectName(QStringLiteral("other"));
    other.setGeometry(300, 300, 100, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    other.hide();
    ASSERT_TRUE(host.showActive());
    ASSERT_TRUE(QTest::qWaitFor([second] { return second->hasFocus(); }));
    EXPECT_TRUE(events.isEmpty()) << events.join(", ").toStdString();

    test::mouseClick(first, first->rect().center());
    EXPECT_EQ(events, (QStringList{"lost meb2", "got meb1"}));
}

// However the focus arrives, a box with a mask shows its caret on the first
// place with nothing selected, "123_" as well as an empty one; the same box
// coming back from another window keeps its caret. A box without a mask
// keeps the caret where a click puts it.
TEST_F(MaskedEditTest, TheFocusArrivingPutsTheCaretOnTheFirstPlace) {
    MaskedEdit* before = box(QString(), 8);
    MaskedEdit* postal = box(QStringLiteral("9999"), 4);
    MaskedEdit* after = box(QString(), 8);
    postal->setValue(QStringLiteral("123"));
    const auto placed = [postal] {
        return postal->hasFocus() && postal->selStart() == 0 && postal->selLength() == 0;
    };
    const auto moveAway = [postal] {
        postal->setCursorPosition(3);
        postal->setSelection(1, 2);
    };
    ASSERT_TRUE(host.showActive());
    const struct {
        const char* way;
        std::function<void()> arrive;
    } ways[] = {
        {"Tab", [&] { QTest::keyClick(before, Qt::Key_Tab); }},
        {"Shift+Tab", [&] { QTest::keyClick(after, Qt::Key_Backtab); }},
        {"click", [&] { test::mouseClick(postal, postal->rect().center()); }},
        {"code", [&] { postal->setFocus(); }},
        {"a check, the focus elsewhere", [&] { postal->takeFocus(); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        postal->setFocus();
        moveAway();
        (std::string(w.way) == "Shift+Tab" ? after : before)->setFocus();
        ASSERT_FALSE(postal->hasFocus());
        w.arrive();
        EXPECT_TRUE(placed());
        QTest::keyClicks(postal, QStringLiteral("9"));
        EXPECT_EQ(postal->displayText(), QStringLiteral("923_"));
        postal->setValue(QStringLiteral("123"));
    }
    // A check's focus while the box has it already (OK pressed by its key).
    moveAway();
    postal->takeFocus();
    EXPECT_TRUE(placed());

    moveAway();
    QWidget other;
    other.setGeometry(300, 300, 100, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    other.hide();
    ASSERT_TRUE(host.showActive());
    ASSERT_TRUE(QTest::qWaitFor([postal] { return postal->hasFocus(); }));
    EXPECT_EQ(postal->selectionStart(), 1);
    EXPECT_EQ(postal->selLength(), 2);

    // Clicked into where it already has the focus: the caret goes there.
    test::mouseClick(postal, QPoint(postal->width() - 4, postal->height() / 2));
    EXPECT_EQ(postal->cursorPosition(), 4);

    after->setValue(QStringLiteral("12345"));
    test::mouseClick(after, QPoint(after->width() - 4, after->height() / 2));
    EXPECT_EQ(after->cursorPosition(), 5);
}

TEST(MemoBox, TypingAndPastingStopAtTheMaximumLength) {
    HostWindow host;
    auto* memo = new MemoBox(host.get(), QStringLiteral("txtMEMO"), 5);
    memo->setGeometry(10, 10, 200, 80);
    memo->setText(QStringLiteral("12"));
    ASSERT_TRUE(host.showActive());
    memo->setFocus();
    QTextCursor caret = memo->textCursor();
    caret.setPosition(1);
    memo->setTextCursor(caret);
    QGuiApplication::clipboard()->setText(QStringLiteral("abcdef"));
    memo->paste();
    EXPECT_EQ(memo->text(), QStringLiteral("1abc2"));
    EXPECT_EQ(memo->textCursor().position(), 4);
    QTest::keyClicks(memo, QStringLiteral("z"));
    EXPECT_EQ(memo->text(), QStringLiteral("1abc2"));
    // A cut is part of the edit it belongs to: one undo step each.
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(memo->text(), QStringLiteral("1abc2"));
    // Undo takes the paste back in full.
    memo->undo();
    EXPECT_EQ(memo->text(), QStringLiteral("12"));
    // With a selection, the selected characters make room.
    memo->selectAll();
    QTest::keyClicks(memo, QStringLiteral("vwxyz"));
    EXPECT_EQ(memo->text(), QStringLiteral("vwxyz"));
}

// A stored text longer than the box's maximum (written by another program)
// is shown and read back whole: saving the row after editing another field
// must not cut it. Typing cannot make it longer; deleting works.
TEST(TextBoxes, KeepAStoredTextLongerThanTheirMaximumWhole) {
    HostWindow host;
    auto* line = new TextBox(host.get(), QStringLiteral("txtNEV"), 5);
    line->setGeometry(10, 10, 200, 24);
    auto* memo = new MemoBox(host.get(), QStringLiteral("txtMEMO"), 5);
    memo->setGeometry(10, 40, 200, 80);
    line->setText(QStringLiteral("12345678"));
    memo->setText(QStringLiteral("12345678"));
    ASSERT_TRUE(host.showActive());
    EXPECT_EQ(line->text(), QStringLiteral("12345678"));
    EXPECT_EQ(memo->text(), QStringLiteral("12345678"));

    line->setFocus();
    QTest::keyClick(line, Qt::Key_End);
    QTest::keyClicks(line, QStringLiteral("9"));
    EXPECT_EQ(line->text(), QStringLiteral("12345678"));
    QTest::keyClick(line, Qt::Key_Backspace);
    EXPECT_EQ(line->text(), QStringLiteral("1234567"));

    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, QStringLiteral("9"));
    EXPECT_EQ(memo->text(), QStringLiteral("12345678"));
    QTest::keyClick(memo, Qt::Key_Backspace);
    EXPECT_EQ(memo->text(), QStringLiteral("1234567"));

    // A short text set afterwards brings the box's own maximum back.
    line->setText(QString());
    memo->setText(QString());
    QTest::keyClicks(line, QStringLiteral("abcdefgh"));
    QTest::keyClicks(memo, QStringLiteral("abcdefgh"));
    EXPECT_EQ(line->text(), QStringLiteral("abcde"));
    EXPECT_EQ(memo->text(), QStringLiteral("abcde"));
}

TEST(MemoBox, TabMovesTheFocusOnAndTheScrollBarStays) {
    HostWindow host;
    auto* memo = new MemoBox(host.get(), QStringLiteral("txtMEMO"), 2000);
    memo->setGeometry(10, 10, 200, 80);
    auto* next = new TextBox(host.get(), QStringLiteral("txtNEV"), 100);
    next->setGeometry(10, 100, 200, 24);
    ASSERT_TRUE(host.showActive());
    memo->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([memo] { return memo->hasFocus(); }));
    QTest::keyClick(memo, Qt::Key_Tab);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(memo->text(), QString());
    EXPECT_TRUE(memo->verticalScrollBar()->isVisible());
}

// ------------------------------------------------------------ pasting

// A clipboard whose owner has quit: it lists no formats, and what its data
// reads give is stale, never to be pasted.
class OwnerlessMime : public QMimeData {
  public:
    QStringList formats() const override { return {}; }
    bool hasFormat(const QString&) const override { return false; }

  protected:
    QVariant retrieveData(const QString&, QMetaType) const override {
        return QStringLiteral("elavult");
    }
};

class PasteTest : public testing::Test {
  protected:
    void SetUp() override {
        text = new TextBox(host.get(), QStringLiteral("txtNEV"), 10);
        memo = new MemoBox(host.get(), QStringLiteral("txtMEMO"), 10);
        masked = new MaskedEdit(host.get(), QStringLiteral("mebADOSZAM"), 10, "9999999999");
        number = new MaskedEdit(host.get(), QStringLiteral("mebMIN_KESZLET"), 8);
        int top = 10;
        for (QWidget* w : boxes()) {
            w->setGeometry(10, top, 200, 24);
            top += 40;
        }
        ASSERT_TRUE(host.showActive());
    }
    QVector<QWidget*> boxes() const { return {text, memo, masked, number}; }
    static QString value(QWidget* w) {
        if (auto* m = qobject_cast<MaskedEdit*>(w)) {
            return m->value();
        }
        if (auto* t = qobject_cast<MemoBox*>(w)) {
            return t->text();
        }
        return qobject_cast<QLineEdit*>(w)->text();
    }
    static void ctrlV(QWidget* w) {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
    }
    // The paste entry of the box's own context menu.
    static void menuPaste(QWidget* w) {
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                w->mapToGlobal(QPoint(5, 5)));
        QWidget* target =
            qobject_cast<QPlainTextEdit*>(w) ? static_cast<QPlainTextEdit*>(w)->viewport() : w;
        QApplication::sendEvent(target, &event);
        QMenu* menu = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu != nullptr;
        }));
        for (QAction* a : menu->actions()) {
            if (a->objectName() == QLatin1String("edit-paste")) {
                a->trigger();
            }
        }
        menu->close();
    }

    HostWindow host;
    MessageScript messages;
    TextBox* text = nullptr;
    MemoBox* memo = nullptr;
    MaskedEdit* masked = nullptr;
    MaskedEdit* number = nullptr;
};

TEST_F(PasteTest, OwnerlessClipboardPastesNothingIntoAnyBox) {
    text->setText("ab");
    memo->setText("ab");
    masked->setValue("12");
    number->setValue("12");
    QGuiApplication::clipboard()->setMimeData(new OwnerlessMime);
    for (QWidget* w : boxes()) {
        const QString before = value(w);
        ctrlV(w);
        menuPaste(w);
        EXPECT_EQ(value(w), before) << w->objectName().toStdString();
    }
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(PasteTest, OnlyThePlainTextIsTaken) {
    auto* rich = new QMimeData;
    rich->setHtml(QStringLiteral("<b>vastag</b> betű"));
    rich->setText(QStringLiteral("sima"));
    QGuiApplication::clipboard()->setMimeData(rich);
    ctrlV(memo);
    ctrlV(text);
    EXPECT_EQ(memo->text(), QStringLiteral("sima"));
    EXPECT_EQ(text->text(), QStringLiteral("sima"));

    auto* htmlOnly = new QMimeData;
    htmlOnly->setHtml(QStringLiteral("<i>dőlt</i>"));
    QGuiApplication::clipboard()->setMimeData(htmlOnly);
    ctrlV(memo);
    EXPECT_EQ(memo->text(), QStringLiteral("sima"));
}

// A one-line box gets a blank for each pasted line break; the note keeps
// its lines.
TEST_F(PasteTest, LineBreaksBecomeBlanksInOneLineBoxes) {
    QGuiApplication::clipboard()->setText(QStringLiteral("ab\r\ncd\ne"));
    ctrlV(text);
    EXPECT_EQ(text->text(), QStringLiteral("ab cd e"));
    ctrlV(memo);
    EXPECT_EQ(memo->text(), QStringLiteral("ab\ncd\ne"));
    QGuiApplication::clipboard()->setText(QStringLiteral("1.5\r\n"));
    ctrlV(number);
    EXPECT_EQ(number->value(), QStringLiteral("1.5 "));

    // A drop from another program is a paste too (delivered as the drag
    // machinery delivers it, which a test cannot start).
    struct DropTarget : TextBox {
        using TextBox::dropEvent;
        using TextBox::TextBox;
    } target(host.get(), QStringLiteral("txtEXTRA_ATTR"), 10);
    QMimeData dragged;
    dragged.setText(QStringLiteral("x\ny"));
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    target.dropEvent(&drop);
    EXPECT_EQ(target.text(), QStringLiteral("x y"));
}

// The maximum never splits a character made of two UTF-16 halves, typed
// or pasted: what is stored stays valid text.
TEST_F(PasteTest, MaximumCutsBetweenWholeCharacters) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // two UTF-16 units
    QGuiApplication::clipboard()->setText(QStringLiteral("123456789") + emoji);
    ctrlV(text);
    ctrlV(memo);
    EXPECT_EQ(text->text(), QStringLiteral("123456789"));
    EXPECT_EQ(memo->text(), QStringLiteral("123456789"));
    const auto typeEmoji = [&emoji](QWidget* w) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, emoji);
        QApplication::sendEvent(w, &press);
    };
    for (QWidget* w : {static_cast<QWidget*>(text), static_cast<QWidget*>(memo)}) {
        typeEmoji(w);
        EXPECT_EQ(value(w), QStringLiteral("123456789")) << w->objectName().toStdString();
        QTest::keyClick(w, Qt::Key_Backspace);
        typeEmoji(w);
        EXPECT_EQ(value(w), QStringLiteral("12345678") + emoji);
        EXPECT_TRUE(QStringView(value(w)).isValidUtf16());
    }
}

// The beginning of a number is another number: a number box refuses a
// paste that does not fit whole, and says so.
TEST_F(PasteTest, NumberBoxRefusesAPasteLongerThanItsMaximum) {
    number->setValue(QStringLiteral("5"));
    QGuiApplication::clipboard()->setText(QStringLiteral("123456789"));
    ctrlV(number);
    EXPECT_EQ(number->value(), QStringLiteral("5"));
    EXPECT_EQ(messages.texts(),
              QStringList{"A beillesztett szöveg nem fér el a mezőben: legfeljebb 8 karakter "
                          "írható bele."});
    number->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("12345678"));
    ctrlV(number);
    EXPECT_EQ(number->value(), QStringLiteral("12345678"));
}

}  // namespace
}  // namespace zendor::ui
