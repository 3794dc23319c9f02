#pragma once

// Work the window's first frame does not need (the tray icon, for one), run once that frame is
// on screen.

#include <QObject>
#include <QWidget>
#include <functional>

namespace tamrel::ui {

// Runs `work` once, after the first frame of `widget`'s window has been painted: the window's
// first expose is painted and flushed while it is handled, and the work is posted from there. A
// window that is already on screen runs it once control is back in the event loop. Nothing runs
// once `context` has gone.
void runAfterFirstFrame(QWidget& widget, QObject* context, std::function<void()> work);

}  // namespace tamrel::ui
