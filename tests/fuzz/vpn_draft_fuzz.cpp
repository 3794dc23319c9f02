// The stored settings record: whatever preferences.json holds, reading it must never fail,
// and a record read from its own output must come back the same (after migration, which
// settles in one pass).

#include <cstddef>
#include <cstdint>

#include "foundation/errors.h"
#include "foundation/json_text.h"
#include "models/vpn_draft.h"

namespace {

const tamrel::VpnDraftDefaults kDefaults{"now.example", "sni.example", "then.example",
                                         "first.example", "second.example"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tamrel::Json json;
    try {
        json = tamrel::parseJsonText(
            QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    } catch (const tamrel::FormatException&) {
        return 0;
    }
    const tamrel::VpnDraft first = tamrel::VpnDraft::fromJson(json, kDefaults);
    const tamrel::VpnDraft second = tamrel::VpnDraft::fromJson(first.toJson(), kDefaults);
    const tamrel::VpnDraft third = tamrel::VpnDraft::fromJson(second.toJson(), kDefaults);
    if (!(second == third)) {
        __builtin_trap();
    }
    return 0;
}
