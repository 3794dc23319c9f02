// The wrapping text: laid out once for each width, whatever asks for its size or draws it.

#include "ui/widgets/wrapping_text.h"

#include <gtest/gtest.h>

#include <QTest>

#include "solvek_shell_theme.h"

namespace tamrel::test {
namespace {

TEST(WrappingTextTest, IsLaidOutOnceForEachWidthAndAgainOnlyForNewTextOrFont) {
    SolvekShellTheme::install();
    ui::WrappingText text;
    text.setText(QString("Tamrel could not reach the account service. ").repeated(40));
    text.resize(300, 100);
    text.show();
    const int tall = text.heightForWidth(300);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(text.heightForWidth(300), tall);
        text.repaint();
    }
    EXPECT_EQ(text.layoutCount(), 1);

    // A layout trying a narrower width and coming back.
    EXPECT_GT(text.heightForWidth(200), tall);
    EXPECT_EQ(text.heightForWidth(300), tall);
    EXPECT_EQ(text.layoutCount(), 2);

    text.setText(QStringLiteral("Signed in as ann@example.com."));
    const int shortText = text.heightForWidth(300);
    EXPECT_LT(shortText, tall);
    EXPECT_EQ(text.layoutCount(), 1);
    QFont larger = text.font();
    larger.setPixelSize(QFontInfo(larger).pixelSize() * 2);
    text.setFont(larger);
    EXPECT_GT(text.heightForWidth(300), shortText) << "a new font lays it out again";
}

}  // namespace
}  // namespace tamrel::test
