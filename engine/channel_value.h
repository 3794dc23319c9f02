#pragma once

// The typed values that cross the channel between the host program and the application
// library. Each side owns what it decoded; nothing is shared.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tamrel::engine {

class ChannelValue;

using ChannelList = std::vector<ChannelValue>;
// Text keys in the order they were written; the order carries no meaning on the wire.
using ChannelMap = std::vector<std::pair<std::string, ChannelValue>>;
using ChannelBytes = std::vector<std::uint8_t>;

class ChannelValue {
public:
    using Storage = std::variant<std::monostate, bool, std::int32_t, std::int64_t, double,
                                 std::string, ChannelBytes, ChannelList, ChannelMap>;

    ChannelValue() = default;
    ChannelValue(std::nullptr_t) {}
    ChannelValue(bool value) : storage_(value) {}
    ChannelValue(std::int32_t value) : storage_(value) {}
    ChannelValue(std::int64_t value) : storage_(value) {}
    ChannelValue(double value) : storage_(value) {}
    ChannelValue(std::string value) : storage_(std::move(value)) {}
    ChannelValue(const char* value) : storage_(std::string(value)) {}
    ChannelValue(ChannelBytes value) : storage_(std::move(value)) {}
    ChannelValue(ChannelList value) : storage_(std::move(value)) {}
    ChannelValue(ChannelMap value) : storage_(std::move(value)) {}

    const Storage& storage() const { return storage_; }

    bool isNull() const { return std::holds_alternative<std::monostate>(storage_); }
    template <typename T>
    bool is() const {
        return std::holds_alternative<T>(storage_);
    }
    template <typename T>
    const T* as() const {
        return std::get_if<T>(&storage_);
    }

    // The value under `key` when this is a map holding it; the first one if repeated.
    const ChannelValue* find(std::string_view key) const;

    bool operator==(const ChannelValue&) const = default;

private:
    Storage storage_;
};

}  // namespace tamrel::engine
