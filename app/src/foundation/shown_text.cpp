#include "foundation/shown_text.h"

#include <QTextBoundaryFinder>

namespace tamrel {
namespace {

constexpr QChar kEllipsis(0x2026);
// A cut goes back to the last space when one is this close to the end (and within the last
// quarter of what is kept), rather than leaving the start of a word.
constexpr qsizetype kWordSearch = 24;

bool isBidiControl(char32_t c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E ||
           c == 0x200F || c == 0x061C;
}

bool isSpaceOrControl(char32_t c) {
    return QChar::isSpace(c) || QChar::category(c) == QChar::Other_Control ||
           c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// Where `text` (longer than `length`) is cut to leave room for the ellipsis: at a boundary
// between characters as the reader sees them, moved back to a space close before it.
qsizetype cutPosition(const QString& text, qsizetype length) {
    const qsizetype room = std::max<qsizetype>(0, length - 1);
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    characters.setPosition(room);
    qsizetype cut = characters.isAtBoundary() ? room : characters.toPreviousBoundary();
    cut = std::max<qsizetype>(0, cut);
    if (cut > 0 && text.at(cut) != u' ') {
        const qsizetype space = text.lastIndexOf(u' ', cut - 1);
        if (space > 0 && cut - space <= std::min(kWordSearch, room / 4)) {
            cut = space;
        }
    }
    while (cut > 0 && text.at(cut - 1) == u' ') {
        --cut;
    }
    return cut;
}

}  // namespace

QString shownText(QStringView text, qsizetype length) {
    QString shown;
    shown.reserve(std::min(text.size(), length + 2));
    bool spaceDue = false;
    const qsizetype end = text.size();
    // One more than fits shows that a cut is needed.
    for (qsizetype i = 0; i < end && shown.size() <= length;) {
        const QChar unit = text.at(i);
        char32_t c = unit.unicode();
        qsizetype units = 1;
        if (unit.isHighSurrogate() && i + 1 < end && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(unit, text.at(i + 1));
            units = 2;
        }
        if (isBidiControl(c)) {
            // Gone without a trace: it neither joins nor parts the words around it.
        } else if (isSpaceOrControl(c)) {
            spaceDue = !shown.isEmpty();
        } else {
            if (spaceDue) {
                shown += u' ';
                spaceDue = false;
            }
            shown += text.mid(i, units);
        }
        i += units;
    }
    if (shown.size() <= length) {
        return shown;
    }
    shown.truncate(cutPosition(shown, length));
    shown += kEllipsis;
    return shown;
}

}  // namespace tamrel
