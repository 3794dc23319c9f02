#include "ui/language/app_language.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>

#include "workbench/latency_texts.h"

namespace tamrel::ui {
namespace {

// What a language brings besides its words: the window's direction and the locale's digits,
// for the figures Tamrel writes itself. Going back to English undoes both.
TEST(AppLanguageTest, SetsDirectionAndDigitsAndUndoesThem) {
    AppLanguage language;
    struct Case {
        const char* code;
        Qt::LayoutDirection direction;
        QString latency;  // of 2999 ms: no group separator in any language
    };
    const Case cases[] = {
        {"fa", Qt::RightToLeft, QStringLiteral("۲۹۹۹")},
        {"ru", Qt::LeftToRight, QStringLiteral("2999")},
        {"zh_CN", Qt::LeftToRight, QStringLiteral("2999")},
        {"en", Qt::LeftToRight, QStringLiteral("2999 ms")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        language.apply(QString::fromLatin1(c.code));
        EXPECT_EQ(language.code(), QString::fromLatin1(c.code));
        EXPECT_EQ(QGuiApplication::layoutDirection(), c.direction);
        const QString shown = latencyText(std::chrono::milliseconds(2999));
        EXPECT_TRUE(shown.contains(c.latency)) << shown.toStdString();
    }
    EXPECT_EQ(QLocale().language(), QLocale::English);
}

// A stored choice Tamrel no longer knows is no choice: it speaks as the system's would.
TEST(AppLanguageTest, AnUnknownChoiceSpeaksAsTheSystemsDoes) {
    AppLanguage language;
    language.apply(QString());
    const QString system = language.code();
    language.apply(QStringLiteral("ru"));
    language.apply(QStringLiteral("xx"));
    EXPECT_EQ(language.choice(), "xx");
    EXPECT_EQ(language.code(), system);
    language.apply(QStringLiteral("en"));
}

}  // namespace
}  // namespace tamrel::ui
