// The glass panel lays its soft layers (blurred backdrop, inner shadow, gradient) at the
// backdrop's reduced resolution and scales them up once. What it shows must match drawing every
// layer at full resolution, the way the panel used to, which is kept here as the reference.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "solvek_glass_panel.h"
#include "solvek_scaffold_background.h"
#include "solvek_shadow.h"
#include "solvek_shell_tokens.h"

namespace tamrel {
namespace {

// Each layer at full resolution, clipped to the rounded shape.
QImage bodyAtFullResolution(const QImage* backdrop, QPoint offset, QSize size, qreal radius,
                            const SolvekShellTokens& tokens) {
    QImage body(size, QImage::Format_ARGB32_Premultiplied);
    body.fill(Qt::transparent);
    const QRectF r(QPointF(0, 0), QSizeF(size));
    QPainterPath shape;
    shape.addRoundedRect(r, radius, radius);
    QPainter p(&body);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    if (backdrop != nullptr) {
        const qreal ratio = backdrop->devicePixelRatio();
        QImage source = *backdrop;
        source.setDevicePixelRatio(1);
        QBrush brush(source);
        brush.setTransform(QTransform::fromTranslate(-offset.x() * ratio, -offset.y() * ratio) *
                           QTransform::fromScale(1 / ratio, 1 / ratio));
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setBrush(brush);
        p.drawPath(shape);
    }
    p.setClipPath(shape);
    paintBoxShadow(p, r, radius, SolvekBoxShadow{QColor::fromRgba(0x22000000), QPointF(0, 12), 18});
    p.setClipping(false);
    QLinearGradient gradient(r.topLeft(), r.bottomRight());
    gradient.setColorAt(0.0, tokens.glassHighlight);
    gradient.setColorAt(0.58, tokens.glassFill);
    gradient.setColorAt(1.0, QColor::fromRgba(0x95151A24));
    p.setBrush(gradient);
    p.drawPath(shape);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(tokens.hairline, 0.5));
    p.drawRoundedRect(r.adjusted(0.25, 0.25, -0.25, -0.25), radius - 0.25, radius - 0.25);
    return body;
}

// What the panel paints itself, without its content and sheen.
QImage shownBody(SolvekGlassPanel& panel) {
    QImage image(panel.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    panel.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

int channelDifference(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

struct Comparison {
    int inside = 0;  // worst channel difference more than 1.5 pixels inside the rounded edge
    int edge = 0;    // within 1.5 pixels of it
    int outside = 0;
    bool insideOpaque = true;
};

// Compares the rows [0, rows) of two bodies of the same size.
Comparison compare(const QImage& shown, const QImage& reference, qreal radius, int rows) {
    const QRectF r(QPointF(0, 0), QSizeF(shown.size()));
    QPainterPath inner;
    inner.addRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), radius - 1.5, radius - 1.5);
    QPainterPath outer;
    outer.addRoundedRect(r.adjusted(-1.5, -1.5, 1.5, 1.5), radius + 1.5, radius + 1.5);
    QPainterPath shape;
    shape.addRoundedRect(r, radius, radius);
    Comparison worst;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QPointF centre(x + 0.5, y + 0.5);
            const int difference = channelDifference(shown.pixel(x, y), reference.pixel(x, y));
            if (inner.contains(centre)) {
                worst.inside = std::max(worst.inside, difference);
                worst.insideOpaque = worst.insideOpaque && qAlpha(shown.pixel(x, y)) == 255;
            } else if (!shape.contains(centre) && !outer.contains(centre)) {
                worst.outside = std::max(worst.outside, qAlpha(shown.pixel(x, y)));
            } else {
                worst.edge = std::max(worst.edge, difference);
            }
        }
    }
    return worst;
}

TEST(ShellGlassPanel, ShowsWhatEveryLayerAtFullResolutionShowed) {
    struct Case {
        const char* name;
        QSize scaffold;  // none: the panel stands alone, with nothing behind it
        QRect panel;
        qreal radius;
    };
    const Case cases[] = {
        {"card in a window", {640, 400}, {40, 30, 560, 339}, 28},
        {"at odd places and sizes", {333, 257}, {17, 23, 201, 97}, 12},
        {"standing alone", {}, {0, 0, 240, 120}, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* page = new QWidget;
        auto* panel = new SolvekGlassPanel(nullptr, QMarginsF(), c.radius, page);
        panel->setGeometry(c.panel);
        std::optional<SolvekScaffoldBackground> scaffold;
        const QImage* backdrop = nullptr;
        if (c.scaffold.isValid()) {
            scaffold.emplace(page);
            scaffold->resize(c.scaffold);
            backdrop = &scaffold->blurredBackground(SolvekGlassPanel::kBackdropSigma);
        } else {
            page->resize(c.panel.size());
        }
        const QImage reference =
            bodyAtFullResolution(backdrop, panel->mapTo(page, QPoint(0, 0)), panel->size(),
                                 c.radius, solvekShellTokens(panel));
        const Comparison worst = compare(shownBody(*panel), reference, c.radius, panel->height());
        EXPECT_LE(worst.inside, 4);
        EXPECT_LE(worst.edge, 48);
        EXPECT_EQ(worst.outside, 0);
        EXPECT_EQ(worst.insideOpaque, backdrop != nullptr);
        if (!scaffold) {
            delete page;
        }
    }
}

// A panel scrolled partly out of the window still has glass to its edge: the backdrop's last
// pixels carry on past the window's edge, with nothing left transparent.
TEST(ShellGlassPanel, KeepsItsBackdropPastTheWindowsEdge) {
    auto* page = new QWidget;
    auto* panel = new SolvekGlassPanel(nullptr, QMarginsF(), 20, page);
    panel->setGeometry(30, 140, 200, 150);
    SolvekScaffoldBackground scaffold(page);
    scaffold.resize(300, 200);
    const QImage& backdrop = scaffold.blurredBackground(SolvekGlassPanel::kBackdropSigma);
    const QImage shown = shownBody(*panel);
    const QImage reference = bodyAtFullResolution(&backdrop, QPoint(30, 140), panel->size(), 20,
                                                  solvekShellTokens(panel));
    const Comparison whole = compare(shown, reference, 20, shown.height());
    EXPECT_TRUE(whole.insideOpaque);
    // Where the window still lies behind it, with a backdrop pixel (four here) to spare, it
    // shows what it always did.
    const Comparison inWindow = compare(shown, reference, 20, 200 - 140 - 8);
    EXPECT_LE(inWindow.inside, 4);
}

// A panel lying on another draws only its own layers over the outer body painted beneath it,
// from a picture that does not depend on where it lies. The window must show what the panel
// copying that body as its backdrop showed, wherever the panel is moved to (a list's rows while
// the list scrolls).
TEST(ShellGlassPanel, OnAnOuterPanelShowsWhatCopyingItsBackdropShowed) {
    SolvekScaffoldBackground scaffold;
    auto* page = new QWidget;
    scaffold.setChild(page);
    auto* outer = new SolvekGlassPanel(new QWidget, QMarginsF(18, 18, 18, 18), 34, page);
    outer->setGeometry(40, 30, 560, 339);
    auto* inner = new SolvekGlassPanel(nullptr, QMarginsF(16, 16, 16, 16), 22, outer->child());
    scaffold.resize(640, 400);
    scaffold.show();
    QCoreApplication::processEvents();
    const auto window = [&](bool liesOnOuterGlass) {
        inner->setLiesOnOuterGlass(liesOnOuterGlass);
        QImage image(scaffold.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        scaffold.render(&image);
        return image;
    };
    for (const QRect& place :
         {QRect(10, 20, 480, 140), QRect(10, 91, 480, 140), QRect(3, -60, 480, 140)}) {
        SCOPED_TRACE(place.y());
        inner->setGeometry(place);
        const QImage copying = window(false);
        const QImage lying = window(true);
        int worst = 0;
        for (int y = 0; y < copying.height(); ++y) {
            for (int x = 0; x < copying.width(); ++x) {
                worst = std::max(worst, channelDifference(copying.pixel(x, y), lying.pixel(x, y)));
            }
        }
        // What two roundings of the translucent layers apart can differ by.
        EXPECT_LE(worst, 3);
    }
}

}  // namespace
}  // namespace tamrel
