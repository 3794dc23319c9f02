/*
 * Checks ReadLogTail, which returns the last lines of a log, limited both by a line count and by
 * the 256 KiB read from the file's end. Each case writes its content to a new folder, reads the
 * tail back and compares it with the exact text expected, line ends and UTF-8 repairs included. A
 * missing file gives nullopt, an empty one an empty text.
 */
#include "bridge/core_log_tail.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "support/temp_folder.h"

namespace tamrel::host {
namespace {

// Lines "line 00001" to "line N", each padded with dots to `width` bytes and ended by LF.
std::string numberedLines(int first, int last, std::size_t width = 10) {
    std::string text;
    for (int i = first; i <= last; ++i) {
        // Adding 100000 and dropping the first digit pads with zeros: 7 becomes 100007, then
        // "00007". This holds up to 99999.
        std::string line = "line " + std::to_string(100000 + i).substr(1);
        // A width below the text's own length must not cut the number off.
        line.resize(std::max(width, line.size()), '.');
        text += line + "\n";
    }
    return text;
}

TEST(CoreLogTailTest, GivesTheLastLinesOfTheFilesEnd) {
    // 3000 lines of 100 bytes are 300,000 bytes; the last 262,144 begin 56 bytes into line 379.
    const std::string large = numberedLines(1, 3000, 99);
    const std::string longLine(300 * 1024, 'x');
    const struct {
        const char* name;
        std::optional<std::string> content;  // nothing: no file
        std::size_t lineLimit;
        std::optional<std::string> expected;
    } cases[] = {
        {"a short file whole", "one\ntwo\n", 200, "one\ntwo\n"},
        {"an empty file", "", 200, ""},
        {"a last line without its end", "one\ntwo", 200, "one\ntwo\n"},
        {"empty lines count", "one\n\n\nfour\n", 3, "\n\nfour\n"},
        {"more lines than the limit", numberedLines(1, 60), 50, numberedLines(11, 60)},
        {"no line at all asked for", "one\n", 0, ""},
        {"past 256 KiB, from the first whole line read", large, 5000, numberedLines(380, 3000, 99)},
        {"past 256 KiB and past the limit", large, 200, numberedLines(2801, 3000, 99)},
        {"a read that starts at a line's start keeps that line", numberedLines(1, 3000, 1023), 5000,
         numberedLines(2745, 3000, 1023)},
        {"one line longer than 256 KiB, as far as read", longLine + "\n", 200,
         std::string(256 * 1024 - 1, 'x') + "\n"},
        {"invalid UTF-8 replaced", "caf\xc3\xa9 \xff\xfe ok\n\xe2\x82\n", 200,
         "caf\xc3\xa9 \xef\xbf\xbd\xef\xbf\xbd ok\n\xef\xbf\xbd\n"},
        {"CR LF ends become LF", "one\r\ntwo\r\nthree\r\n", 2, "two\nthree\n"},
        {"a lone CR inside a line stays", "a\rb\r\n", 200, "a\rb\n"},
        {"a missing file", std::nullopt, 200, std::nullopt},
    };
    for (const auto& c : cases) {
        testing::TempFolder folder;
        const std::filesystem::path file = folder.path() / "xray-error.log";
        if (c.content) {
            // Binary mode keeps LF and CR LF as given on Windows too. The temporary stream closes
            // at the end of the statement, so the content is written before it is read.
            std::ofstream(file, std::ios::binary) << *c.content;
        }
        const std::optional<std::string> tail = ReadLogTail(file, c.lineLimit);
        ASSERT_EQ(tail.has_value(), c.expected.has_value()) << c.name;
        if (tail) {
            EXPECT_EQ(tail->size(), c.expected->size()) << c.name;
            // A plain bool keeps a mismatch from printing both texts whole, which can be 256 KiB
            // each.
            EXPECT_TRUE(*tail == *c.expected) << c.name << ":\n" << tail->substr(0, 200);
        }
    }
}

}  // namespace
}  // namespace tamrel::host
