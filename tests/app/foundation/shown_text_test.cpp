// Outside text as it may be shown: one line, no bidirectional controls, cut short.

#include "foundation/shown_text.h"

#include <gtest/gtest.h>

namespace tamrel {
namespace {

TEST(ShownTextTest, MakesOneLineWithoutBidirectionalControls) {
    const struct {
        QString text;
        QString shown;
    } cases[] = {
        {"Password updated.", "Password updated."},
        {"", ""},
        {"  \n\t ", ""},
        {"  invalid port:\r\n\r\n  x.\t", "invalid port: x."},
        {QString("a") + QChar(0) + "b\x07" + "c\x1b[31md", "a b c [31md"},
        {QString::fromUtf16(u"line\u2028next\u0085end"), "line next end"},
        // A right-to-left override would turn everything after it around, also what follows
        // the text on the same line.
        {QString::fromUtf16(u"user \u202Emoc.elpmaxe@nna"), "user moc.elpmaxe@nna"},
        {QString::fromUtf16(u"\u202A\u202B\u202C\u202D\u202E\u2066\u2067\u2068\u2069\u200E\u200F"
                            u"\u061Cok"),
         "ok"},
        {QString::fromUtf16(u"a\u202E \u2069 b"), "a b"},
        // Right-to-left letters themselves stay.
        {QString::fromUtf16(u"سرور پاسخ نداد"), QString::fromUtf16(u"سرور پاسخ نداد")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shownText(c.text), c.shown) << c.text.toStdString();
    }
}

TEST(ShownTextTest, CutsALongTextWithAnEllipsisNeverInsideACharacter) {
    const QString emoji = QString::fromUtf16(u"\U0001F30D");
    const QString accent = QString::fromUtf16(u"e\u0301");
    const struct {
        const char* name;
        QString text;
        qsizetype length;
        QString shown;
    } cases[] = {
        {"fits exactly", QString(300, 'x'), 300, QString(300, 'x')},
        {"one too many", QString(301, 'x'), 300, QString(299, 'x') + u'…'},
        {"spaces past the end do not count", QString(300, 'x') + "   \n", 300, QString(300, 'x')},
        {"a name", QString(500, 'n'), kShownNameLength, QString(kShownNameLength - 1, 'n') + u'…'},
        {"a surrogate pair at the cut", QString(298, 'a') + emoji + QString(10, 'b'), 300,
         QString(298, 'a') + u'…'},
        {"a combining accent at the cut", QString(298, 'a') + accent + QString(10, 'b'), 300,
         QString(298, 'a') + u'…'},
        {"at a word's end", "alpha beta gamma delta", 12, QString("alpha beta") + u'…'},
        {"a word longer than the search", "a " + QString(100, 'w'), 60,
         "a " + QString(57, 'w') + u'…'},
        {"a short length keeps most of a word", "ab " + QString(10, 'w'), 8,
         "ab " + QString(4, 'w') + u'…'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString shown = shownText(c.text, c.length);
        EXPECT_EQ(shown, c.shown);
        EXPECT_LE(shown.size(), c.length);
    }
}

TEST(ShownTextTest, AMegabyteTextOfLinesBecomesOneShortLine) {
    QString output;
    while (output.size() < 8 * 1024 * 1024) {
        output += "2027/01/04 04:31:18 [Warning] core: something happened again\n";
    }
    const QString shown = shownText(output);
    EXPECT_LE(shown.size(), kShownTextLength);
    EXPECT_GE(shown.size(), kShownTextLength - 24);
    EXPECT_TRUE(shown.endsWith(u'…'));
    EXPECT_FALSE(shown.contains(u'\n'));
    EXPECT_TRUE(
        shown.startsWith("2027/01/04 04:31:18 [Warning] core: something happened again "
                         "2027/01/04"));
    // Cut after a whole word.
    EXPECT_NE(shown.at(shown.size() - 2), u' ');
}

}  // namespace
}  // namespace tamrel
