#pragma once

// Texts that come from outside (an account's e-mail, what was typed into the filter) shown at
// no more than a sensible length.

#include <QString>

namespace tamrel::ui {

// The longest e-mail address the mail standards allow.
inline constexpr qsizetype kLongestEmail = 254;

// The text itself when it has at most `limit` characters, else its start followed by "…",
// `limit` characters in all. A character made of two UTF-16 units is never split.
QString cutText(const QString& text, qsizetype limit);

}  // namespace tamrel::ui
