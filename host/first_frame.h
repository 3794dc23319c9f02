#pragma once

// Work the window's first frame does not need, run once that frame is on screen.

#include <functional>

class QObject;
class QWindow;

namespace tamrel::host {

// Runs `work` once, after `window`'s first expose has been painted (the first expose is painted
// and flushed while it is handled; the work is posted from there). Nothing runs once `context`
// has gone. Of two works waiting on the same window, the one asked for later runs first.
void RunAfterFirstFrame(QWindow& window, QObject* context, std::function<void()> work);

}  // namespace tamrel::host
