/*
 * Takes both margins off each dimension separately: an outer width of 10 with margins 8 and 8
 * gives 0, not -6.
 */
#include "window_frame.h"

#include <algorithm>

namespace tamrel::host {

QSize ContentSizeForOuterSize(QSize outer, QMargins frame) {
    return QSize(std::max(0, outer.width() - frame.left() - frame.right()),
                 std::max(0, outer.height() - frame.top() - frame.bottom()));
}

}  // namespace tamrel::host
