/*
 * Reduces a clipboard or drop source to plain text and cuts it to a number of UTF-16 units.
 */
#include "ui/PastedText.h"

#include <QGuiApplication>
#include <QMimeData>

namespace zendor::ui::detail {

QString plainTextOf(const QMimeData* source) {
    if (source == nullptr || source->formats().isEmpty() || !source->hasText()) {
        return {};
    }
    return source->text();
}

QString clipboardText(QClipboard::Mode mode) {
    return plainTextOf(QGuiApplication::clipboard()->mimeData(mode));
}

QString leftWhole(const QString& text, qsizetype n) {
    if (n <= 0) {
        return {};
    }
    if (n >= text.size()) {
        return text;
    }
    // The early return above keeps text[n] in range. With an emoji in units 2 and 3, n = 3 becomes
    // 2.
    if (text[n - 1].isHighSurrogate() && text[n].isLowSurrogate()) {
        --n;
    }
    return text.left(n);
}

bool typesText(const QString& typed) {
    return !typed.isEmpty() && (typed.at(0).isPrint() || typed.at(0).isHighSurrogate());
}

}  // namespace zendor::ui::detail
