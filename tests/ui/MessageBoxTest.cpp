// The one message box: titles, answers, the scripted stand-in, and the real
// box with its Hungarian buttons.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

#include "tests/support/TestSupport.h"
#include "tests/ui/UiTest.h"
#include "ui/MessageBox.h"

namespace zendor::ui {
namespace {

// Checks msgBox() in two ways. While a MessageScript is alive, boxes are only recorded and
// answered from its queue; without one, a real QMessageBox opens and answerRealBox() reads it and
// presses a button. Scripts nest, and the newest one takes the boxes until it ends. What goes
// wrong with the scripted answers is passed to a fault handler, which ScriptFaults replaces for as
// long as it lives. For a real box the answering callback has to be set before msgBox() is called,
// since that call returns only once the box is answered.
TEST(MessageScript, RecordsEachBoxWithItsTitleResolved) {
    MessageScript script;
    // One answer is enough for three boxes, because only the Yes/No box takes one from the queue.
    script.answer(MsgAnswer::No);
    msgBox(QStringLiteral("Nem találtam..."));
    msgBox(QStringLiteral("Az 'Alapanyag' tábla még nem tartalmaz adatokat!"), MsgIcon::Information,
           MsgButtons::Ok, QString());
    msgBox(QStringLiteral("Valóban törölni szeretné a alapanyag adatait?"), MsgIcon::Question,
           MsgButtons::YesNo, QStringLiteral("Alapanyag törlése"));
    const auto& shown = script.shown();
    ASSERT_EQ(shown.size(), 3u);
    // A title left out becomes "ZENDOR", while an empty title passed on purpose stays empty, as in
    // the second box.
    EXPECT_EQ(shown[0].title, QStringLiteral("ZENDOR"));
    EXPECT_EQ(shown[0].icon, MsgIcon::None);
    EXPECT_EQ(shown[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(shown[1].title, QString());
    EXPECT_EQ(shown[1].icon, MsgIcon::Information);
    EXPECT_EQ(shown[2].title, QStringLiteral("Alapanyag törlése"));
    EXPECT_EQ(shown[2].buttons, MsgButtons::YesNo);
    EXPECT_EQ(script.texts(),
              (QStringList{"Nem találtam...", "Az 'Alapanyag' tábla még nem tartalmaz adatokat!",
                           "Valóban törölni szeretné a alapanyag adatait?"}));
}

// The faults a script reports while a test runs, kept here instead of
// failing the test.
class ScriptFaults {
  public:
    ScriptFaults()
        : m_previous(MessageScript::setFaultHandler([this](const QString& f) { faults << f; })) {}
    // The handler points to this object, so it has to be taken out before the object is gone.
    // Later tests then get the earlier handler back.
    ~ScriptFaults() { MessageScript::setFaultHandler(m_previous); }
    QStringList faults;

  private:
    MessageScript::FaultHandler m_previous;
};

TEST(MessageScript, AnswersFromTheQueueAndAnOkBoxWithOk) {
    MessageScript script;
    script.answer(MsgAnswer::Yes);
    script.answer(MsgAnswer::No);
    EXPECT_EQ(msgBox("1", MsgIcon::Question, MsgButtons::YesNo), MsgAnswer::Yes);
    // The OK box between the two questions is answered Ok and leaves the queued No for the third
    // box.
    EXPECT_EQ(msgBox("2"), MsgAnswer::Ok);
    EXPECT_EQ(msgBox("3", MsgIcon::Question, MsgButtons::YesNo), MsgAnswer::No);
    ASSERT_EQ(script.shown().size(), 3u);
    EXPECT_EQ(script.shown()[0].answer, MsgAnswer::Yes);
    EXPECT_EQ(script.shown()[1].answer, MsgAnswer::Ok);
    EXPECT_EQ(script.shown()[2].answer, MsgAnswer::No);
    script.clear();
    EXPECT_TRUE(script.shown().empty());
}

// A question nobody scripted is answered No and reported; so are answers no
// question took, when their script ends.
TEST(MessageScript, ReportsAnUnscriptedQuestionAndAnswersLeftUnused) {
    // Declared before the script, so it is still listening when the script ends and reports its
    // unused answers.
    ScriptFaults seen;
    {
        MessageScript script;
        EXPECT_EQ(msgBox("kérdés", MsgIcon::Question, MsgButtons::YesNo), MsgAnswer::No);
        EXPECT_EQ(msgBox("üzenet"), MsgAnswer::Ok);
        // Only the question is reported. The OK box needs no scripted answer and adds no fault.
        EXPECT_EQ(seen.faults, QStringList{"a question no answer was scripted for: kérdés"});
        // Emptied so that the last check sees only what the script reports at its end.
        seen.faults.clear();
        script.answer(MsgAnswer::Yes);
        script.answer(MsgAnswer::No);
    }
    // The report names "kérdés" although "üzenet" was shown later, because an OK box does not
    // count as a question.
    EXPECT_EQ(seen.faults,
              QStringList{"2 scripted answer(s) left unused; the last question was: kérdés"});
}

TEST(MessageScript, KeepsTheCarriageReturnOfTwoLineMessages) {
    MessageScript script;
    const QString text = QStringLiteral(
        "A rekord nem törölhető, mert kapcsolódik valamely késztermék rekordhoz!\r"
        "Ha törölni szeretné először szüntesse meg a kapcsolatot. (Késztermékek menü)");
    msgBox(text, MsgIcon::Critical, MsgButtons::Ok, QString());
    ASSERT_EQ(script.texts().size(), 1);
    EXPECT_EQ(script.texts()[0], text);
    // Character 13 is the carriage return. The script keeps the text just as the caller passed it;
    // only the real box turns a lone one into a line feed.
    EXPECT_EQ(script.texts()[0].count(QChar(13)), 1);
}

TEST(MessageScript, NewestScriptAnswersAndOnShowCanAnswer) {
    MessageScript outer;
    outer.answer(MsgAnswer::Yes);
    {
        MessageScript inner;
        // onShow runs before the answer is taken from the queue, so it can add the answer for the
        // very box it is told about.
        inner.onShow = [&inner](const ShownMessage& m) {
            inner.answer(m.text == QStringLiteral("kérdés") ? MsgAnswer::Yes : MsgAnswer::No);
        };
        EXPECT_EQ(msgBox("kérdés", MsgIcon::Question, MsgButtons::YesNo), MsgAnswer::Yes);
        EXPECT_EQ(msgBox("másik", MsgIcon::Question, MsgButtons::YesNo), MsgAnswer::No);
        EXPECT_EQ(inner.texts(), (QStringList{"kérdés", "másik"}));
    }
    // While the inner script lived, the outer one recorded nothing and kept its Yes, which answers
    // the next question.
    EXPECT_TRUE(outer.shown().empty());
    EXPECT_EQ(msgBox("külső", MsgIcon::Question, MsgButtons::YesNo), MsgAnswer::Yes);
    EXPECT_EQ(outer.texts(), QStringList{"külső"});
}

// What the real box showed, copied while it is open so that a test can check it after msgBox() has
// returned.
struct SeenBox {
    QString title;
    QString text;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Starts as AutoText, so the later check for PlainText passes only if the value was really
    // read from a box.
    Qt::TextFormat format = Qt::AutoText;
};

// Shows a real box and answers it with the button captioned `press` (or
// Escape when empty).
MsgAnswer answerRealBox(SeenBox& seen, const QString& press, const QString& text, MsgIcon icon,
                        MsgButtons buttons, const std::optional<QString>& title) {
    // seen is held by reference, which works because the box is answered before msgBox() returns
    // and the caller's object outlives that call.
    test::onNextModal([&seen, press](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr) {
            ADD_FAILURE() << "not a message box";
            // Any other modal window is closed as well, so that the waiting call is not left
            // hanging.
            modal->close();
            return;
        }
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.format = box->textFormat();
        QAbstractButton* target = nullptr;
        for (QAbstractButton* b : box->buttons()) {
            seen.buttons << b->text();
            // The caption must match exactly. Without a match target stays null, and the box gets
            // Escape instead.
            if (b->text() == press) {
                target = b;
            }
        }
        if (target != nullptr) {
            target->click();
        } else {
            QTest::keyClick(box, Qt::Key_Escape);
        }
    });
    return msgBox(text, icon, buttons, title);
}

TEST(MessageBoxShown, YesNoBoxSpeaksHungarianAndShowsTheLineBreak) {
    SeenBox seen;
    EXPECT_EQ(answerRealBox(seen, QStringLiteral("Nem"), QStringLiteral("első\rmásodik"),
                            MsgIcon::Question, MsgButtons::YesNo, QStringLiteral("Törlés")),
              MsgAnswer::No);
    EXPECT_EQ(seen.title, QStringLiteral("Törlés"));
    // A lone carriage return is shown as a line feed, while the pair "\r\n" in the next box stays
    // as it is.
    EXPECT_EQ(seen.text, QStringLiteral("első\nmásodik"));
    EXPECT_EQ(seen.buttons, (QStringList{"Igen", "Nem"}));
    EXPECT_EQ(seen.icon, QMessageBox::Question);

    SeenBox again;
    EXPECT_EQ(answerRealBox(again, QStringLiteral("Igen"), QStringLiteral("a\r\nb"),
                            MsgIcon::Question, MsgButtons::YesNo, std::nullopt),
              MsgAnswer::Yes);
    EXPECT_EQ(again.title, QStringLiteral("ZENDOR"));
    EXPECT_EQ(again.text, QStringLiteral("a\r\nb"));

    SeenBox escaped;
    // Escape on a Yes/No box counts as No, so dismissing a question never agrees to it.
    EXPECT_EQ(answerRealBox(escaped, QString(), QStringLiteral("?"), MsgIcon::Question,
                            MsgButtons::YesNo, std::nullopt),
              MsgAnswer::No);
}

TEST(MessageBoxShown, OkBoxWithEmptyTitle) {
    SeenBox seen;
    // The empty caption matches no button, so this box is closed with Escape, which on an OK box
    // gives Ok.
    EXPECT_EQ(answerRealBox(seen, QString(), QStringLiteral("Az 'Alapanyag' tábla üres!"),
                            MsgIcon::Critical, MsgButtons::Ok, QString()),
              MsgAnswer::Ok);
    // A lone blank: the window system would put the application's name in an
    // empty title bar.
    EXPECT_EQ(seen.title, QStringLiteral(" "));
    EXPECT_EQ(seen.buttons, QStringList{"OK"});
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    // Texts that look like markup are shown as they are.
    SeenBox plain;
    answerRealBox(plain, QStringLiteral("OK"), QStringLiteral("<b>5</b>"), MsgIcon::None,
                  MsgButtons::Ok, std::nullopt);
    EXPECT_EQ(plain.icon, QMessageBox::NoIcon);
    EXPECT_EQ(plain.text, QStringLiteral("<b>5</b>"));
    EXPECT_EQ(plain.format, Qt::PlainText);
}

}  // namespace
}  // namespace zendor::ui
