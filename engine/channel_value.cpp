#include "channel_value.h"

namespace tamrel::engine {

const ChannelValue* ChannelValue::find(std::string_view key) const {
    const ChannelMap* map = as<ChannelMap>();
    if (map == nullptr) {
        return nullptr;
    }
    for (const auto& [name, value] : *map) {
        if (name == key) {
            return &value;
        }
    }
    return nullptr;
}

}  // namespace tamrel::engine
