#pragma once

// A user operation started by a control (in the window or the tray menu). It runs on by itself;
// the screen never waits for it, and it is dropped with `context`.

#include <QCoro/QCoroTask>
#include <QObject>

namespace tamrel::ui {

inline void startOperation(QCoro::Task<> task, QObject* context) {
    QCoro::connect(std::move(task), context, [] {});
}

}  // namespace tamrel::ui
