#pragma once

// Why a core ended, as one sentence for the status line. Xray prints its banner, its log lines
// and then its failure on standard output and leaves standard error empty, so both streams are
// read: standard error when it says anything, else the failure Xray printed.

#include <cstddef>
#include <string>
#include <string_view>

namespace tamrel::host {

// What the status line shows of a text from the core at most, in bytes; the whole text stays in
// the kept output for the debug pass.
inline constexpr std::size_t kShownReasonBytes = 300;

// The reason for the status line, or "" when neither stream says anything useful:
// - standard error, trimmed (TrimProcessOutput), when it holds anything (its last line when the
//   whole is too long to show);
// - else the last "Failed to start: …" line of standard output, as "Xray could not start: " and
//   the message of the chain's last link that names its component (the links after it are the
//   detail of that one);
// - else the last non-empty line of standard output that is neither Xray's banner nor one of
//   its log lines.
// Invalid UTF-8 counts as nothing; the result is cut to kShownReasonBytes.
std::string CoreFailureReason(std::string_view standardError, std::string_view standardOutput);

// `text` cut at a character boundary to at most `limit` bytes, with "…" in place of what was cut.
std::string CutForDisplay(std::string text, std::size_t limit = kShownReasonBytes);

// The text trimmed for a message: carriage returns, line feeds, spaces and tabs removed from the
// end, then spaces and tabs (only) from the start.
std::string TrimProcessOutput(std::string_view text);

}  // namespace tamrel::host
