#pragma once

// Reading whitelist JSON text through nlohmann's SAX interface, so that a large document is
// never built into a tree. JsonEvents folds the parser's thirteen callbacks into the four the
// readers need and applies the member type rules of the tree readers: a JSON integer counts
// only when it fits in 64 signed bits, everything else that is not text is "other".

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QtGlobal>
#include <cstddef>
#include <limits>
#include <string>

#include "foundation/json_text.h"

namespace tamrel::whitelist_json {

struct Scalar {
    enum class Kind { text, integer, other };
    Kind kind = Kind::other;
    std::string* text = nullptr;  // for text; the parser's buffer, free to be moved from
    qint64 integer = 0;
};

// `Reader` provides bool value(const Scalar&), bool key(std::string&), bool open(bool isArray)
// and bool close(); each returns true to go on.
template <typename Reader>
class JsonEvents {
public:
    bool null() { return reader().value(Scalar{}); }
    bool boolean(bool) { return reader().value(Scalar{}); }
    bool number_float(double, const std::string&) { return reader().value(Scalar{}); }
    bool number_integer(std::int64_t number) {
        return reader().value(Scalar{Scalar::Kind::integer, nullptr, number});
    }
    bool number_unsigned(std::uint64_t number) {
        if (number > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) {
            return reader().value(Scalar{});
        }
        return reader().value(Scalar{Scalar::Kind::integer, nullptr, static_cast<qint64>(number)});
    }
    bool string(std::string& text) { return reader().value(Scalar{Scalar::Kind::text, &text, 0}); }
    bool binary(Json::binary_t&) { return reader().value(Scalar{}); }  // not in JSON text
    bool start_object(std::size_t) { return reader().open(false); }
    bool start_array(std::size_t) { return reader().open(true); }
    bool end_object() { return reader().close(); }
    bool end_array() { return reader().close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }

private:
    Reader& reader() { return static_cast<Reader&>(*this); }
};

// Feeds `utf8` to `reader`; false when the text is not JSON (the readers then let
// parseJsonText read it again, so the error is worded as everywhere else).
template <typename Reader>
bool readJsonEvents(QByteArrayView utf8, Reader& reader) {
    return Json::sax_parse(utf8.begin(), utf8.end(), &reader);
}

// The text whose UTF-8 `utf8` is, for parseJsonText. Unlike QString::fromUtf8 it keeps a
// leading byte order mark, which the JSON parser then skips as it does in `utf8`.
inline QString textOfUtf8(QByteArrayView utf8) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(utf8);
}

}  // namespace tamrel::whitelist_json
