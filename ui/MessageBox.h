#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace zendor::ui {

enum class MsgIcon { None, Information, Critical, Question };
enum class MsgButtons { Ok, YesNo };
enum class MsgAnswer { Ok, Yes, No };

// The title every box shows when it is given none.
inline constexpr const char* kAppTitle = "ZENDOR";

// The one message box of the program. title: std::nullopt shows the
// application's title, an empty text an empty title. A lone carriage return
// in the text is shown as a line break.
MsgAnswer msgBox(const QString& text, MsgIcon icon = MsgIcon::None,
                 MsgButtons buttons = MsgButtons::Ok,
                 const std::optional<QString>& title = std::nullopt);

struct ShownMessage {
    QString text;  // as passed, character 13 kept
    MsgIcon icon;
    MsgButtons buttons;
    QString title;  // as shown: the application's title filled in
    MsgAnswer answer;
};

// While one exists, boxes are not shown: each is recorded; a question is
// answered from the queue, an OK box with OK. Scripts nest; the newest one
// answers.
//
// A question the queue has no answer for is answered No, and answers still
// queued when the script ends were never asked for: both go against the
// script and are reported to the fault handler (the tests make each one a
// failure of the test).
class MessageScript {
  public:
    MessageScript();
    ~MessageScript();
    MessageScript(const MessageScript&) = delete;
    MessageScript& operator=(const MessageScript&) = delete;

    using FaultHandler = std::function<void(const QString& fault)>;
    // Sets the handler of every script; gives the one it replaces. Without
    // one, nothing is said.
    static FaultHandler setFaultHandler(FaultHandler handler);

    void answer(MsgAnswer next);
    const std::vector<ShownMessage>& shown() const { return m_shown; }
    QStringList texts() const;
    void clear() { m_shown.clear(); }
    // Runs as each box is "shown", before it is answered.
    std::function<void(const ShownMessage&)> onShow;

  private:
    friend MsgAnswer msgBox(const QString&, MsgIcon, MsgButtons, const std::optional<QString>&);
    QString lastQuestion() const;
    std::deque<MsgAnswer> m_answers;
    std::vector<ShownMessage> m_shown;
    MessageScript* m_previous;
};

}  // namespace zendor::ui
