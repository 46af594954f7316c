#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "data/DbError.h"

namespace zendor::app {

// "number:   description", as every engine failure is shown.
QString errorText(const data::DbError& error);

// Runs one event handler of a window. An engine failure that the handler does
// not catch itself is shown (number, ":   ", description) and the program
// goes on; the window keeps whatever state the handler had reached.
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

}  // namespace zendor::app
