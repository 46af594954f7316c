#pragma once

#include <QClipboard>
#include <QString>

class QMimeData;

// What the text controls take from the clipboard or a drop, and how much of
// it fits. Used by the boxes' own files only.
namespace zendor::ui::detail {

// The plain text a paste or a drop offers. A clipboard whose owner has gone
// may list no formats, and reading any other of its formats has crashed the
// toolkit: such a source gives nothing, and rich text is never read.
QString plainTextOf(const QMimeData* source);
QString clipboardText(QClipboard::Mode mode = QClipboard::Clipboard);

// At most n UTF-16 units of text, never ending on the first half of a
// character made of two (an emoji): the file would then hold invalid text.
QString leftWhole(const QString& text, qsizetype n);

// Text a key types: a printable character or one made of two halves (whose
// first half alone does not count as printable).
bool typesText(const QString& typed);

}  // namespace zendor::ui::detail
