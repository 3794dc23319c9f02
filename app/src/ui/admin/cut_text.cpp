/*
 * Shortens a text to a limit counted in UTF-16 units, the ellipsis included.
 */
#include "ui/admin/cut_text.h"

namespace tamrel::ui {

QString cutText(const QString& text, qsizetype limit) {
    if (limit < 1) {
        return {};
    }
    if (text.size() <= limit) {
        return text;
    }
    qsizetype kept = limit - 1;
    // With limit 3, "a😀b" (four units) gives "a…".
    if (kept > 0 && text.at(kept - 1).isHighSurrogate()) {
        --kept;
    }
    return text.left(kept) + QChar(u'…');
}

}  // namespace tamrel::ui
