#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "data/DbError.h"

namespace zendor::shell {

// "number:   description", as every engine failure is shown.
QString errorText(const data::DbError& error);

// Shows a failure that reached a window: an engine failure as errorText,
// the refusal of a write over a row another program changed or deleted
// (errc::kRowChanged) as its text alone, as a failed check of a save shows
// its message.
void showError(const data::DbError& error);

// Runs WRITE, a write of a row the window shows. When it is refused because
// another program changed or deleted that row meanwhile, STALE becomes true
// (the window's "Mégsem" then reads the row again); the refusal goes on, to
// be shown by the guard with the window left as it was.
void writeShownRow(const std::function<void()>& write, bool& stale);

// Runs one event handler of a window. An engine failure that the handler does
// not catch itself is shown (showError) and the program goes on; the window
// keeps whatever state the handler had reached.
void guarded(const std::function<void()>& handler);

// Connects a signal to a handler that runs guarded.
template <typename Sender, typename Signal, typename Handler>
void on(Sender* sender, Signal signal, Handler handler) {
    QObject::connect(sender, signal, sender, [handler]() { guarded(handler); });
}

template <typename Sender, typename Signal, typename Handler>
void on(const QPointer<Sender>& sender, Signal signal, Handler handler) {
    on(sender.data(), signal, std::move(handler));
}

}  // namespace zendor::shell
