#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "solvek_brand_mark.h"
#include "solvek_icons.h"
#include "solvek_pills.h"
#include "solvek_scaffold_background.h"
#include "solvek_select_field.h"
#include "solvek_text_field.h"

namespace tamrel {
namespace {

int paintedPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
    }
    return count;
}

TEST(ShellFactPill, ShowsItsLabelInCapitals) {
    const SolvekFactPill pill(QStringLiteral("Status"), QStringLiteral("Active"));
    EXPECT_EQ(pill.caption(), QStringLiteral("STATUS"));
    EXPECT_EQ(pill.value(), QStringLiteral("Active"));
}

class ShellSelectField : public ::testing::Test {
protected:
    using Field = SolvekSelectField<QString>;

    std::unique_ptr<Field> field(std::optional<QString> value) {
        return std::make_unique<Field>(
            std::vector<Field::Entry>{{QStringLiteral("user"), QStringLiteral("User")},
                                      {QStringLiteral("admin"), QStringLiteral("Admin")}},
            [this](const QString& chosen) { changes.push_back(chosen); }, std::move(value),
            SolvekInputDecoration{QStringLiteral("Role"), {}}, 320);
    }

    std::vector<QString> changes;
};

TEST_F(ShellSelectField, StartsOnTheMatchingEntryOrOnNone) {
    EXPECT_EQ(field(QStringLiteral("admin"))->currentLabel(), QStringLiteral("Admin"));
    const auto unmatched = field(QStringLiteral("owner"));
    EXPECT_EQ(unmatched->currentIndex(), -1);
    EXPECT_EQ(unmatched->value(), std::nullopt);
}

TEST_F(ShellSelectField, ChoosingFromTheMenuShowsAndReportsTheValue) {
    const auto select = field(QStringLiteral("user"));
    select->resize(200, select->sizeHint().height());
    select->show();

    select->openMenu();
    ASSERT_NE(select->menu(), nullptr);
    EXPECT_EQ(select->menu()->width(), 320);
    ASSERT_EQ(select->menu()->actions().size(), 2);
    EXPECT_EQ(select->menu()->actions().at(1)->text(), QStringLiteral("Admin"));
    select->menu()->actions().at(1)->trigger();
    EXPECT_EQ(select->value(), QStringLiteral("admin"));
    EXPECT_EQ(select->currentLabel(), QStringLiteral("Admin"));

    // Choosing the entry already shown reports it again.
    select->menu()->close();
    QCoreApplication::processEvents();
    select->openMenu();
    ASSERT_NE(select->menu(), nullptr);
    select->menu()->actions().at(1)->trigger();
    EXPECT_EQ(changes, (std::vector<QString>{QStringLiteral("admin"), QStringLiteral("admin")}));
}

TEST(ShellTextField, FloatsItsLabelOnceItHoldsTextAndMasksOnRequest) {
    SolvekTextField field({QStringLiteral("Password"), QStringLiteral("At least 8 characters")});
    EXPECT_FALSE(field.isLabelFloating());
    EXPECT_TRUE(field.lineEdit()->placeholderText().isEmpty());  // the hint waits for the label

    field.setMasked(true);
    field.setText(QStringLiteral("pw"));
    EXPECT_TRUE(field.isLabelFloating());
    EXPECT_EQ(field.lineEdit()->placeholderText(), QStringLiteral("At least 8 characters"));
    EXPECT_EQ(field.lineEdit()->echoMode(), QLineEdit::Password);
}

TEST(ShellIcons, EveryIconDrawsSharplyAtTheRequestedPixelRatio) {
    for (int k = 0; k <= static_cast<int>(SolvekIconKind::arrowDropDown); ++k) {
        SCOPED_TRACE(k);
        const QPixmap pixmap =
            solvekIcon(static_cast<SolvekIconKind>(k)).pixmap(QSize(24, 24), 2.0);
        EXPECT_EQ(pixmap.size(), QSize(48, 48));
        EXPECT_EQ(pixmap.devicePixelRatio(), 2.0);
        EXPECT_GT(paintedPixels(pixmap.toImage()), 48);
    }
    const QImage disabled = solvekIcon(SolvekIconKind::stop)
                                .pixmap(QSize(24, 24), 1.0, QIcon::Disabled)
                                .toImage()
                                .convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(disabled.pixel(12, 12), kSolvekDisabledIconColor);
}

TEST(ShellBrandMark, IsATileOnATransparentSquare) {
    const QImage mark = brandMarkImage(64, 2.0);
    EXPECT_EQ(mark.size(), QSize(128, 128));
    EXPECT_EQ(qAlpha(mark.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(mark.pixel(64, 64)), 255);
}

TEST(ShellScaffoldBackground, RebuildsItsBlurredBackdropOnlyForANewSize) {
    SolvekScaffoldBackground scaffold;
    scaffold.resize(320, 200);
    const qint64 first = scaffold.blurredBackground(12).cacheKey();
    EXPECT_EQ(scaffold.blurredBackground(12).cacheKey(), first);
    scaffold.resize(330, 200);
    EXPECT_NE(scaffold.blurredBackground(12).cacheKey(), first);
}

// The background is kept at reduced resolution; drawn, it must still match the full one.
TEST(ShellScaffoldBackground, PaintsWhatTheFullResolutionBackgroundShows) {
    SolvekScaffoldBackground scaffold;
    scaffold.resize(330, 200);
    const QImage shown = scaffold.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage full(scaffold.size(), QImage::Format_RGB32);
    {
        QPainter painter(&full);
        paintScaffoldBackground(painter, QRectF(full.rect()), solvekShellTokens(&scaffold));
    }
    ASSERT_EQ(shown.size(), full.size());
    int worst = 0;
    for (int y = 0; y < full.height(); ++y) {
        for (int x = 0; x < full.width(); ++x) {
            const QRgb a = shown.pixel(x, y);
            const QRgb b = full.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    }
    // Steps of a few levels in 255 are invisible; a misplaced or misscaled image is not.
    EXPECT_LE(worst, 4);
}

}  // namespace
}  // namespace tamrel
