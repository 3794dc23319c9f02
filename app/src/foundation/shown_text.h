#pragma once

// Text from outside (the service's messages, the core's output, the host's reasons, e-mail
// addresses, region labels) made fit to be shown: one line, short, and unable to turn the
// direction of what is shown around it. Whoever shows such a text passes it through here; the
// whole text stays where it came from, for diagnostics.

#include <QString>
#include <QStringView>

namespace tamrel {

// A sentence or two: the status line, the message bar, a notice.
inline constexpr qsizetype kShownTextLength = 300;
// A name shown on one line: a region's label, an account's e-mail address (which can be no
// longer than this).
inline constexpr qsizetype kShownNameLength = 254;

// `text` without bidirectional controls (embeddings, overrides, isolates and the marks: U+202A
// to U+202E, U+2066 to U+2069, U+200E, U+200F, U+061C), each run of white space, line breaks
// and other control characters as one space, trimmed, and cut to at most `length` characters
// (a cut one ends in "…", at a word's end where one is near, never inside a character). Reads
// only as much of `text` as it needs, so a text of megabytes costs no more than a short one.
QString shownText(QStringView text, qsizetype length = kShownTextLength);

}  // namespace tamrel
