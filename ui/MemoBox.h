#pragma once

#include <QPlainTextEdit>

namespace zendor::ui {

// Multi-line text box with a vertical scroll bar and a maximum length; Tab
// moves the focus on, as in every other box. As in the one-line box, the
// maximum limits typing and pasting only: a longer text set from code is
// kept whole.
class MemoBox : public QPlainTextEdit {
    Q_OBJECT
  public:
    MemoBox(QWidget* parent, const QString& name, int maxLength);
    QString text() const;
    void setText(const QString& text);
    int maxLength() const { return m_maxLength; }

  protected:
    // Typing and pasting stop at the maximum length, between whole
    // characters; a paste takes plain text only (see OneLineBox).
    void keyPressEvent(QKeyEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

  private:
    int room() const;  // characters that may still be inserted at the caret
    int limit() const { return qMax(m_maxLength, m_codeLength); }
    void enforceMaxLength();

    int m_maxLength;
    int m_codeLength = 0;     // of the last text set in code
    int m_lastChangeEnd = 0;  // where the latest edit of the document ended
};

}  // namespace zendor::ui
