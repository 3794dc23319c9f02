#include "bridge/core_log_tail.h"

#include <algorithm>
#include <deque>
#include <fstream>
#include <string_view>

#include "utf8.h"

namespace tamrel::host {

std::optional<std::string> ReadLogTail(const std::filesystem::path& file, std::size_t lineLimit,
                                       std::size_t byteLimit) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        return std::nullopt;
    }
    // The size as the read begins: the core may append meanwhile, which the next read shows.
    stream.seekg(0, std::ios::end);
    const std::streamoff size = std::max<std::streamoff>(stream.tellg(), 0);
    const std::streamoff start =
        std::max<std::streamoff>(size - static_cast<std::streamoff>(byteLimit), 0);
    // From the byte before `start` too: the first line read is whole when that is a line feed.
    const std::streamoff from = std::max<std::streamoff>(start - 1, 0);
    stream.seekg(from);
    std::string bytes(static_cast<std::size_t>(size - from), '\0');
    stream.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(stream.gcount(), 0)));

    std::string_view rest(bytes);
    if (start > 0) {
        // The cut line goes, unless it is all there is: then it is kept as far as it was read.
        const std::size_t end = rest.find('\n');
        const bool more = end != std::string_view::npos && end + 1 < rest.size();
        rest.remove_prefix(more ? end + 1 : 1);
    }
    std::deque<std::string_view> lines;
    while (!rest.empty() && lineLimit > 0) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        if (lines.size() > lineLimit) {
            lines.pop_front();
        }
    }
    std::string tail;
    for (const std::string_view line : lines) {
        tail.append(line);
        tail.push_back('\n');
    }
    return engine::withInvalidUtf8Replaced(tail);
}

}  // namespace tamrel::host
