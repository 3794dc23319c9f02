#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "solvek_brand_mark.h"
#include "solvek_glass_panel.h"
#include "solvek_icons.h"
#include "solvek_pills.h"
#include "solvek_scaffold_background.h"
#include "solvek_select_field.h"
#include "solvek_shell_style.h"
#include "solvek_shell_theme.h"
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
    // The menu size is the body's; the shadow's room comes on top.
    const QMargins shadow = select->menu()->contentsMargins();
    EXPECT_EQ(select->menu()->width() - shadow.left() - shadow.right(), 320);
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

// A pop-up menu is a see-through window: its rounded body inside, its shadow in the margin
// around it, dropped below the body and faded out before the window's edge.
TEST(ShellMenu, PaintsItsShadowInTheRoomAroundItsBody) {
    SolvekShellStyle style(SolvekShellTheme::build());
    QMenu menu;
    menu.setStyle(&style);
    menu.addAction(QStringLiteral("Frankfurt"));
    menu.addAction(QStringLiteral("Helsinki"));
    menu.adjustSize();
    const QMargins shadow = menu.contentsMargins();
    EXPECT_GT(shadow.left(), 0);
    EXPECT_EQ(shadow.left(), shadow.right());
    EXPECT_GT(shadow.bottom(), shadow.top());

    const QImage image = menu.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRect body = image.rect().marginsRemoved(shadow);
    EXPECT_EQ(qAlpha(image.pixel(body.center())), 0xF5);  // the menu fill
    const QRgb below = image.pixel(body.center().x(), body.bottom() + 6);
    EXPECT_GT(qAlpha(below), 40);
    EXPECT_LT(qRed(below), 10);
    EXPECT_GT(qAlpha(image.pixel(body.left() - 4, body.center().y())), 10);
    // Nothing is cut off: the shadow has faded out at the window's edges.
    for (const QPoint edge : {QPoint(image.width() / 2, 0), QPoint(0, image.height() / 2),
                              QPoint(image.width() / 2, image.height() - 1),
                              QPoint(image.width() - 1, image.height() / 2)}) {
        SCOPED_TRACE(edge.x() * 10000 + edge.y());
        EXPECT_LE(qAlpha(image.pixel(edge)), 2);
    }
    // The items lie inside the body.
    EXPECT_TRUE(body.contains(menu.actionGeometry(menu.actions().at(0))));
}

TEST(ShellMenu, OpensItsBodyAtThePointAsked) {
    SolvekShellStyle style(SolvekShellTheme::build());
    QMenu menu;
    menu.setStyle(&style);
    menu.addAction(QStringLiteral("Frankfurt"));
    for (int round = 0; round < 2; ++round) {
        menu.popup(QPoint(200, 150));
        EXPECT_EQ(menu.geometry().marginsRemoved(menu.contentsMargins()).topLeft(),
                  QPoint(200, 150));
        menu.hide();
    }
}

// Pills and filled buttons cast their shadows past their own bounds, into the space around
// them; a disabled filled button casts none.
TEST(ShellShadows, FallPastTheBoundsOfPillsAndFilledButtons) {
    SolvekShellStyle style(SolvekShellTheme::build());
    QWidget host;
    host.resize(220, 160);
    auto* button = new QPushButton(QStringLiteral("Connect"), &host);
    button->setStyle(&style);
    button->setGeometry(40, 20, 120, 40);
    auto* pill = new SolvekPill(QStringLiteral("Active"), &host);
    pill->move(40, 100);
    pill->resize(pill->sizeHint());
    const auto render = [&host] {
        QCoreApplication::processEvents();
        QImage image(host.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        host.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };

    const QImage shown = render();
    const QPoint belowButton(100, button->geometry().bottom() + 4);
    const QPoint belowPill(pill->geometry().center().x(), pill->geometry().bottom() + 4);
    EXPECT_GT(qAlpha(shown.pixel(belowButton)), 0);
    EXPECT_GT(qAlpha(shown.pixel(belowPill)), 0);
    EXPECT_EQ(qAlpha(shown.pixel(5, 5)), 0);
    // Still one shadow only: what falls inside the button's bounds lies under its opaque body.
    EXPECT_EQ(qAlpha(shown.pixel(100, 40)), 255);

    button->setEnabled(false);
    EXPECT_EQ(qAlpha(render().pixel(belowButton)), 0);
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
    for (int k = 0; k <= static_cast<int>(SolvekIconKind::settings); ++k) {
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

// The Windows program's icon is built from renders of the mark kept in the source tree (a cross
// build cannot draw it); they must still be the mark as it is drawn now.
TEST(ShellBrandMark, RendersKeptForTheWindowsIconMatchTheMark) {
    for (const int side : {16, 32, 48, 256}) {
        const QString file = QStringLiteral(TAMREL_BRAND_MARK_RENDERS "/%1.png").arg(side);
        const QImage kept = QImage(file).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(kept.isNull()) << file.toStdString();
        const QImage drawn = brandMarkImage(side).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(kept.size(), drawn.size()) << file.toStdString();
        int worst = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const QRgb a = kept.pixel(x, y);
                const QRgb b = drawn.pixel(x, y);
                worst =
                    std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            }
        }
        // A little room for another Qt's antialiasing; a changed mark differs far more.
        EXPECT_LE(worst, 24) << file.toStdString()
                             << " is out of date: copy build/<preset>/packaging/linux/icons/"
                             << side << "x" << side << "/apps/tamrel.png over it";
    }
}

TEST(ShellScaffoldBackground, RebuildsItsBlurredBackdropOnlyForANewSize) {
    SolvekScaffoldBackground scaffold;
    scaffold.resize(320, 200);
    const qint64 first = scaffold.blurredBackground(12).cacheKey();
    EXPECT_EQ(scaffold.blurredBackground(12).cacheKey(), first);
    scaffold.resize(330, 200);
    EXPECT_NE(scaffold.blurredBackground(12).cacheKey(), first);
}

// A panel nested in another blurs what lies behind it too: the background with the outer
// glass over it, exactly where the panel sits, rather than leaving a see-through hole.
TEST(ShellGlassPanel, NestedPanelShowsTheOuterGlassBehindIt) {
    auto* inner = new SolvekGlassPanel(nullptr, QMarginsF(), 12);
    inner->setFixedSize(120, 60);
    SolvekScaffoldBackground scaffold(new SolvekGlassPanel(inner, QMarginsF(40, 50, 40, 50), 28));
    scaffold.resize(300, 200);
    const QImage page = scaffold.grab().toImage().convertToFormat(QImage::Format_ARGB32);

    QImage alone(inner->size(), QImage::Format_ARGB32_Premultiplied);
    alone.fill(Qt::transparent);
    inner->render(&alone, QPoint(), QRegion(), QWidget::DrawChildren);
    alone = alone.convertToFormat(QImage::Format_ARGB32);
    // Towards the lower right, where the outer panel's sheen has faded out.
    const QPoint at(100, 50);
    const QRgb own = alone.pixel(at);
    const QRgb shown = page.pixel(inner->mapTo(&scaffold, at));
    EXPECT_EQ(qAlpha(own), 255);
    EXPECT_NEAR(qRed(own), qRed(shown), 3);
    EXPECT_NEAR(qGreen(own), qGreen(shown), 3);
    EXPECT_NEAR(qBlue(own), qBlue(shown), 3);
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
