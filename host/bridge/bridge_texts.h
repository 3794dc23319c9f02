#pragma once

// The bridge's sentences in the user's language. The bridge has no Qt of its own: the host
// installs a translation function once at start, and every sentence the app may show is looked
// up through translate(). Each call names its context and its English text as two string
// literals, so that Qt's lupdate finds them; the English text is the key and, without a
// translation, the sentence itself.

#include <initializer_list>
#include <string>
#include <string_view>

namespace tamrel::host {

// The translation of `sourceText` in `context`, UTF-8; the source text itself when there is none.
using Translator = std::string (*)(const char* context, const char* sourceText);

// Installs `translator` for the whole process; null goes back to the English texts. Safe to call
// while other threads translate, though the host sets it once, before the bridge starts.
void SetTranslator(Translator translator);

// `sourceText` as the installed translator gives it; unchanged without one.
std::string translate(const char* context, const char* sourceText);

// `text` with %1 … %9 replaced by the first to ninth of `values`, in one pass from the start: a
// value goes in as it is, so a "%2" inside a value stays "%2". A placeholder without a value and
// any other "%" stay as they are.
std::string FillPlaceholders(std::string_view text, std::initializer_list<std::string_view> values);

}  // namespace tamrel::host
