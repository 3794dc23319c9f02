#include "solvek_glass_panel.h"

#include <QChildEvent>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "solvek_colors.h"
#include "solvek_paint_cache.h"
#include "solvek_scaffold_background.h"
#include "solvek_shadow.h"

namespace tamrel {

namespace {

QColor white(qreal opacity) {
    return withOpacity(QColor(Qt::white), opacity);
}

QSize pixelSize(const QSize& logical, qreal dpr) {
    return QSize(static_cast<int>(std::ceil(logical.width() * dpr)),
                 static_cast<int>(std::ceil(logical.height() * dpr)));
}

QImage transparentImage(const QSize& pixels) {
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The pixels of image inside area; outside the image, the nearest edge pixel repeats (a panel
// scrolled partly out of the window still gets a backdrop to its edge).
QImage clampedCopy(const QImage& image, const QRect& area) {
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage copy(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (source.isNull() || area.isEmpty()) {
        copy.fill(Qt::transparent);
        return copy;
    }
    const auto clamp = [](int value, int size) {
        return std::clamp(value, 0, size - 1);
    };
    for (int y = 0; y < area.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(
            source.constScanLine(clamp(area.y() + y, source.height())));
        auto* to = reinterpret_cast<QRgb*>(copy.scanLine(y));
        for (int x = 0; x < area.width(); ++x) {
            to[x] = from[clamp(area.x() + x, source.width())];
        }
    }
    return copy;
}

// The soft layers of a panel: an image at ratio device pixels per logical pixel, whose top left
// corner lies at origin in the panel's coordinates.
struct SoftLayers {
    QImage image;
    qreal ratio = 1;
    QPointF origin;

    // What the image covers, in the panel's coordinates.
    QRectF area() const { return QRectF(origin, QSizeF(image.size()) / ratio); }
};

// The part of the backdrop under a panel of the given size at offset, in the backdrop's own
// pixels, with a pixel more on every side so that scaling it up has neighbours to blend with.
SoftLayers backdropUnder(const QImage& backdrop, const QPoint& offset, const QSizeF& size) {
    const qreal ratio = backdrop.devicePixelRatio();
    const int left = static_cast<int>(std::floor(offset.x() * ratio)) - 1;
    const int top = static_cast<int>(std::floor(offset.y() * ratio)) - 1;
    const int right = static_cast<int>(std::ceil((offset.x() + size.width()) * ratio)) + 1;
    const int bottom = static_cast<int>(std::ceil((offset.y() + size.height()) * ratio)) + 1;
    const QRect area(left, top, right - left, bottom - top);
    return {clampedCopy(backdrop, area), ratio, QPointF(area.topLeft()) / ratio - QPointF(offset)};
}

// The own soft layers of a panel at r (its inner shadow and its glass gradient), filling area;
// the corners are cut afterwards.
void paintSoftLayers(QPainter& p, const QRectF& r, const QRectF& area, qreal radius,
                     const SolvekShellTokens& tokens) {
    paintBoxShadow(p, r, radius, SolvekBoxShadow{QColor::fromRgba(0x22000000), QPointF(0, 12), 18});
    QLinearGradient gradient(r.topLeft(), r.bottomRight());
    gradient.setColorAt(0.0, tokens.glassHighlight);
    gradient.setColorAt(0.58, tokens.glassFill);
    gradient.setColorAt(1.0, QColor::fromRgba(0x95151A24));
    p.fillRect(area, gradient);
}

// Cuts away what lies outside the rounded shape, the edge pixels by the share that lies
// outside, and lays the hairline inside the edge.
void finishEdge(QPainter& p, const QRectF& r, qreal radius, const SolvekShellTokens& tokens) {
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath corners;
    corners.setFillRule(Qt::OddEvenFill);
    corners.addRect(r);
    corners.addRoundedRect(r, radius, radius);
    p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    p.fillPath(corners, Qt::black);

    // The ring between the shape and the shape inset by the hairline's width (filled rather
    // than stroked, which costs a fraction).
    constexpr qreal hairline = 0.5;
    QPainterPath ring;
    ring.setFillRule(Qt::OddEvenFill);
    ring.addRoundedRect(r, radius, radius);
    ring.addRoundedRect(r.adjusted(hairline, hairline, -hairline, -hairline), radius - hairline,
                        radius - hairline);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.fillPath(ring, tokens.hairline);
}

// The sheen lies over the panel's content, so it is a widget of its own above the content that
// lets every input through.
class Sheen : public QWidget {
public:
    Sheen(qreal radius, QWidget* parent) : QWidget(parent), radius_(radius) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

    void setRadius(qreal radius) {
        radius_ = radius;
        update();
    }

protected:
    // Painted straight onto the window, clipped to what changed: a panel-sized image of a faint
    // gradient cost more memory than drawing it does time.
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        p.setClipRegion(event->region());
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect());
        QLinearGradient gradient(r.topLeft(), r.bottomRight());
        gradient.setColorAt(0.0, white(0.03));
        gradient.setColorAt(0.24, white(0.015));
        gradient.setColorAt(0.62, Qt::transparent);
        gradient.setColorAt(1.0, white(0.01));
        p.setPen(Qt::NoPen);
        p.setBrush(gradient);
        p.drawRoundedRect(r, radius_, radius_);
    }

private:
    qreal radius_;
};

}  // namespace

SolvekGlassPanel::SolvekGlassPanel(QWidget* child, const QMarginsF& padding, qreal borderRadius,
                                   QWidget* parent)
    : QWidget(parent), padding_(padding), borderRadius_(borderRadius) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding.toMargins());
    layout->setSpacing(0);
    sheen_ = new Sheen(borderRadius, this);
    setChild(child);
}

void SolvekGlassPanel::setChild(QWidget* child) {
    if (child_ == child) {
        return;
    }
    delete child_;
    child_ = child;
    if (child_ != nullptr) {
        layout()->addWidget(child_);
    }
    sheen_->raise();
}

void SolvekGlassPanel::setBorderRadius(qreal radius) {
    borderRadius_ = radius;
    static_cast<Sheen*>(sheen_)->setRadius(radius);
    update();
}

void SolvekGlassPanel::resizeEvent(QResizeEvent* event) {
    sheen_->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void SolvekGlassPanel::childEvent(QChildEvent* event) {
    QWidget::childEvent(event);
    if (event->added() && sheen_ != nullptr && event->child() != sheen_ &&
        event->child()->isWidgetType()) {
        sheen_->raise();
    }
}

SolvekGlassPanel::Backdrop SolvekGlassPanel::backdrop() {
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (auto* scaffold = qobject_cast<SolvekScaffoldBackground*>(w)) {
            return {&scaffold->blurredBackground(kBackdropSigma), mapTo(scaffold, QPoint(0, 0))};
        }
        if (auto* outer = qobject_cast<SolvekGlassPanel*>(w)) {
            return {&outer->currentBody(), mapTo(outer, QPoint(0, 0))};
        }
    }
    return {};
}

const QImage& SolvekGlassPanel::currentBody() {
    const Backdrop behind = backdrop();
    const CacheKey key{pixelSize(size(), devicePixelRatioF()), behind.offset,
                       behind.image != nullptr ? behind.image->cacheKey() : 0,
                       solvekShellTokens(this), borderRadius_};
    if (body_.isNull() || !(key == cacheKey_)) {
        renderBody(key, behind.image);
        cacheKey_ = key;
    }
    return body_;
}

void SolvekGlassPanel::renderBody(const CacheKey& key, const QImage* behind) {
    const qreal dpr = devicePixelRatioF();
    const QRectF r = QRectF(rect());

    // The blurred backdrop, the inner shadow and the glass gradient hold no sharp detail, so they
    // are laid together at the backdrop's own resolution (a quarter of the window's for the page
    // background) and scaled up once. Only the rounded edge and the hairline need full resolution.
    SoftLayers soft = behind != nullptr ? backdropUnder(*behind, key.offset, r.size())
                                        : SoftLayers{transparentImage(key.pixels), dpr, {}};
    {
        QPainter p(&soft.image);
        p.scale(soft.ratio, soft.ratio);
        p.translate(-soft.origin);
        paintSoftLayers(p, r, soft.area(), key.radius, key.tokens);
    }

    body_ = QImage(key.pixels, QImage::Format_ARGB32_Premultiplied);
    body_.setDevicePixelRatio(dpr);
    body_.fill(Qt::transparent);
    QPainter p(&body_);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(soft.area(), soft.image);
    finishEdge(p, r, key.radius, key.tokens);
}

bool SolvekGlassPanel::hasOuterGlass() const {
    for (const QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (qobject_cast<const SolvekScaffoldBackground*>(w) != nullptr) {
            return false;
        }
        if (qobject_cast<const SolvekGlassPanel*>(w) != nullptr) {
            return true;
        }
    }
    return false;
}

void SolvekGlassPanel::setLiesOnOuterGlass(bool lies) {
    if (liesOnOuterGlass_ == lies) {
        return;
    }
    liesOnOuterGlass_ = lies;
    body_ = QImage();
    update();
}

void SolvekGlassPanel::hideEvent(QHideEvent* event) {
    body_ = QImage();
    QWidget::hideEvent(event);
}

void SolvekGlassPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (liesOnOuterGlass_ && hasOuterGlass()) {
        const SolvekShellTokens& tokens = solvekShellTokens(this);
        const qreal radius = borderRadius_;
        const QString key = QStringLiteral("glass|%1|%2").arg(tokensHash(tokens)).arg(radius);
        painter.drawImage(QPointF(0, 0),
                          sharedLargePicture(key, size(), devicePixelRatioF(), [&](QPainter& p) {
                              const QRectF r = QRectF(rect());
                              paintSoftLayers(p, r, r, radius, tokens);
                              finishEdge(p, r, radius, tokens);
                          }));
        return;
    }
    painter.drawImage(QPointF(0, 0), currentBody());
}

}  // namespace tamrel
