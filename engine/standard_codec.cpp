#include "standard_codec.h"

#include <bit>
#include <cstring>
#include <limits>

#include "utf8.h"

namespace tamrel::engine {
namespace {

enum Type : std::uint8_t {
    kNull = 0,
    kTrue = 1,
    kFalse = 2,
    kInt32 = 3,
    kInt64 = 4,
    kFloat64 = 6,
    kString = 7,
    kBytes = 8,
    kList = 12,
    kMap = 13,
};

static_assert(std::endian::native == std::endian::little, "the codec writes little-endian");

class Writer {
public:
    ChannelBytes bytes;

    void byte(std::uint8_t value) { bytes.push_back(value); }

    template <typename T>
    void raw(T value) {
        const auto* data = reinterpret_cast<const std::uint8_t*>(&value);
        bytes.insert(bytes.end(), data, data + sizeof(T));
    }

    void size(std::size_t value) {
        if (value < 254) {
            byte(static_cast<std::uint8_t>(value));
        } else if (value <= std::numeric_limits<std::uint16_t>::max()) {
            byte(254);
            raw(static_cast<std::uint16_t>(value));
        } else {
            byte(255);
            raw(static_cast<std::uint32_t>(value));
        }
    }

    void align(std::size_t to) {
        while (bytes.size() % to != 0) {
            byte(0);
        }
    }

    void value(const ChannelValue& v) {
        std::visit([this](const auto& x) { write(x); }, v.storage());
    }

private:
    void write(std::monostate) { byte(kNull); }
    void write(bool x) { byte(x ? kTrue : kFalse); }
    void write(std::int32_t x) {
        byte(kInt32);
        raw(x);
    }
    void write(std::int64_t x) {
        byte(kInt64);
        raw(x);
    }
    void write(double x) {
        byte(kFloat64);
        align(8);
        raw(x);
    }
    void write(const std::string& x) {
        byte(kString);
        size(x.size());
        bytes.insert(bytes.end(), x.begin(), x.end());
    }
    void write(const ChannelBytes& x) {
        byte(kBytes);
        size(x.size());
        bytes.insert(bytes.end(), x.begin(), x.end());
    }
    void write(const ChannelList& x) {
        byte(kList);
        size(x.size());
        for (const ChannelValue& item : x) {
            value(item);
        }
    }
    void write(const ChannelMap& x) {
        byte(kMap);
        size(x.size());
        for (const auto& [key, item] : x) {
            write(key);
            value(item);
        }
    }
};

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> input) : input_(input) {}

    const std::string& failure() const { return failure_; }
    bool atEnd() const { return at_ == input_.size(); }

    bool fail(const char* reason) {
        if (failure_.empty()) {
            failure_ = reason;
        }
        return false;
    }

    bool byte(std::uint8_t& out) {
        if (input_.size() - at_ < 1) {
            return fail("the message ends too early");
        }
        out = input_[at_++];
        return true;
    }

    template <typename T>
    bool raw(T& out) {
        if (input_.size() - at_ < sizeof(T)) {
            return fail("the message ends too early");
        }
        std::memcpy(&out, input_.data() + at_, sizeof(T));
        at_ += sizeof(T);
        return true;
    }

    bool size(std::size_t& out) {
        std::uint8_t first = 0;
        if (!byte(first)) {
            return false;
        }
        if (first < 254) {
            out = first;
        } else if (first == 254) {
            std::uint16_t value = 0;
            if (!raw(value)) {
                return false;
            }
            out = value;
        } else {
            std::uint32_t value = 0;
            if (!raw(value)) {
                return false;
            }
            out = value;
        }
        return true;
    }

    // A size of items that take at least one byte each cannot exceed what remains.
    bool count(std::size_t& out) {
        if (!size(out)) {
            return false;
        }
        if (out > input_.size() - at_) {
            return fail("a size is larger than the message");
        }
        return true;
    }

    bool span(std::size_t length, std::span<const std::uint8_t>& out) {
        if (input_.size() - at_ < length) {
            return fail("the message ends too early");
        }
        out = input_.subspan(at_, length);
        at_ += length;
        return true;
    }

    bool align(std::size_t to) {
        const std::size_t padding = (to - at_ % to) % to;
        if (input_.size() - at_ < padding) {
            return fail("the message ends too early");
        }
        at_ += padding;
        return true;
    }

    bool string(std::string& out) {
        std::size_t length = 0;
        std::span<const std::uint8_t> text;
        if (!size(length) || !span(length, text)) {
            return false;
        }
        if (!isValidUtf8(
                std::string_view(reinterpret_cast<const char*>(text.data()), text.size()))) {
            return fail("a text is not valid UTF-8");
        }
        out.assign(text.begin(), text.end());
        return true;
    }

    bool value(ChannelValue& out, int depth) {
        if (depth > kMaxNestingDepth) {
            return fail("values are nested too deeply");
        }
        std::uint8_t type = 0;
        if (!byte(type)) {
            return false;
        }
        switch (type) {
            case kNull:
                out = ChannelValue();
                return true;
            case kTrue:
            case kFalse:
                out = ChannelValue(type == kTrue);
                return true;
            case kInt32: {
                std::int32_t x = 0;
                return raw(x) && (out = ChannelValue(x), true);
            }
            case kInt64: {
                std::int64_t x = 0;
                return raw(x) && (out = ChannelValue(x), true);
            }
            case kFloat64: {
                double x = 0;
                return align(8) && raw(x) && (out = ChannelValue(x), true);
            }
            case kString: {
                std::string x;
                return string(x) && (out = ChannelValue(std::move(x)), true);
            }
            case kBytes: {
                std::size_t length = 0;
                std::span<const std::uint8_t> data;
                if (!size(length) || !span(length, data)) {
                    return false;
                }
                out = ChannelValue(ChannelBytes(data.begin(), data.end()));
                return true;
            }
            case kList: {
                std::size_t n = 0;
                if (!count(n)) {
                    return false;
                }
                ChannelList list(n);
                for (ChannelValue& item : list) {
                    if (!value(item, depth + 1)) {
                        return false;
                    }
                }
                out = ChannelValue(std::move(list));
                return true;
            }
            case kMap: {
                std::size_t n = 0;
                if (!count(n)) {
                    return false;
                }
                ChannelMap map;
                map.reserve(n);
                for (std::size_t i = 0; i < n; ++i) {
                    std::uint8_t keyType = 0;
                    if (!byte(keyType)) {
                        return false;
                    }
                    if (keyType != kString) {
                        return fail("a map key is not a text");
                    }
                    std::string key;
                    ChannelValue item;
                    if (!string(key) || !value(item, depth + 1)) {
                        return false;
                    }
                    map.emplace_back(std::move(key), std::move(item));
                }
                out = ChannelValue(std::move(map));
                return true;
            }
            default:
                return fail("unknown value type");
        }
    }

    bool finish() { return atEnd() || fail("unexpected bytes after the message"); }

private:
    std::span<const std::uint8_t> input_;
    std::size_t at_ = 0;
    std::string failure_;
};

template <typename T>
std::optional<T> failed(const Reader& reader, std::string* error) {
    if (error != nullptr) {
        *error = reader.failure();
    }
    return std::nullopt;
}

}  // namespace

ChannelBytes encodeValue(const ChannelValue& value) {
    Writer writer;
    writer.value(value);
    return std::move(writer.bytes);
}

std::optional<ChannelValue> decodeValue(std::span<const std::uint8_t> bytes, std::string* error) {
    Reader reader(bytes);
    ChannelValue value;
    if (!reader.value(value, 0) || !reader.finish()) {
        return failed<ChannelValue>(reader, error);
    }
    return value;
}

ChannelBytes encodeMethodCall(const MethodCall& call) {
    Writer writer;
    writer.value(ChannelValue(call.method));
    writer.value(call.arguments);
    return std::move(writer.bytes);
}

std::optional<MethodCall> decodeMethodCall(std::span<const std::uint8_t> bytes,
                                           std::string* error) {
    Reader reader(bytes);
    ChannelValue method;
    MethodCall call;
    if (!reader.value(method, 0) || !reader.value(call.arguments, 0) || !reader.finish()) {
        return failed<MethodCall>(reader, error);
    }
    const std::string* name = method.as<std::string>();
    if (name == nullptr) {
        reader.fail("the method name is not a text");
        return failed<MethodCall>(reader, error);
    }
    call.method = *name;
    return call;
}

ChannelBytes encodeReply(const MethodReply& reply) {
    Writer writer;
    if (const auto* success = std::get_if<MethodSuccess>(&reply)) {
        writer.byte(0);
        writer.value(success->result);
    } else if (const auto* failure = std::get_if<MethodError>(&reply)) {
        writer.byte(1);
        writer.value(ChannelValue(failure->code));
        writer.value(failure->message ? ChannelValue(*failure->message) : ChannelValue());
        writer.value(failure->details);
    }
    return std::move(writer.bytes);
}

std::optional<MethodReply> decodeReply(std::span<const std::uint8_t> bytes, std::string* error) {
    if (bytes.empty()) {
        return MethodReply(MethodNotImplemented{});
    }
    Reader reader(bytes);
    std::uint8_t kind = 0;
    reader.byte(kind);
    if (kind == 0) {
        MethodSuccess success;
        if (!reader.value(success.result, 0) || !reader.finish()) {
            return failed<MethodReply>(reader, error);
        }
        return MethodReply(std::move(success));
    }
    if (kind != 1) {
        reader.fail("unknown reply kind");
        return failed<MethodReply>(reader, error);
    }
    ChannelValue code;
    ChannelValue message;
    MethodError failure;
    if (!reader.value(code, 0) || !reader.value(message, 0) || !reader.value(failure.details, 0) ||
        !reader.finish()) {
        return failed<MethodReply>(reader, error);
    }
    if (!code.is<std::string>() || !(message.isNull() || message.is<std::string>())) {
        reader.fail("an error reply's code or message is not a text");
        return failed<MethodReply>(reader, error);
    }
    failure.code = *code.as<std::string>();
    if (const std::string* text = message.as<std::string>()) {
        failure.message = *text;
    }
    return MethodReply(std::move(failure));
}

}  // namespace tamrel::engine
