#include "bridge/bridge_texts.h"

#include <atomic>

namespace tamrel::host {
namespace {

// A plain function pointer, so installing and reading it is one atomic step on every platform.
std::atomic<Translator> installed{nullptr};

}  // namespace

void SetTranslator(Translator translator) {
    installed.store(translator, std::memory_order_release);
}

std::string translate(const char* context, const char* sourceText) {
    const Translator translator = installed.load(std::memory_order_acquire);
    return translator != nullptr ? translator(context, sourceText) : std::string(sourceText);
}

std::string FillPlaceholders(std::string_view text,
                             std::initializer_list<std::string_view> values) {
    std::string filled;
    filled.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '%' && at + 1 < text.size() && text[at + 1] >= '1' && text[at + 1] <= '9') {
            const auto index = static_cast<std::size_t>(text[at + 1] - '1');
            if (index < values.size()) {
                filled += values.begin()[index];
                ++at;
                continue;
            }
        }
        filled += text[at];
    }
    return filled;
}

}  // namespace tamrel::host
