#include "solvek_glass_panel.h"

#include <QChildEvent>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

#include "solvek_colors.h"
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
    body_ = QImage(key.pixels, QImage::Format_ARGB32_Premultiplied);
    body_.setDevicePixelRatio(dpr);
    body_.fill(Qt::transparent);

    const QRectF r = QRectF(rect());
    const qreal radius = key.radius;
    QPainterPath shape;
    shape.addRoundedRect(r, radius, radius);

    QPainter p(&body_);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    if (behind != nullptr) {
        // The backdrop is in its own pixels (ratio pixels per logical pixel); map them onto this
        // panel's place over the background.
        const qreal ratio = behind->devicePixelRatio();
        QImage source = *behind;
        source.setDevicePixelRatio(1);
        QBrush brush(source);
        brush.setTransform(
            QTransform::fromTranslate(-key.offset.x() * ratio, -key.offset.y() * ratio) *
            QTransform::fromScale(1 / ratio, 1 / ratio));
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setBrush(brush);
        p.drawPath(shape);
    }
    p.setClipPath(shape);
    paintBoxShadow(p, r, radius, SolvekBoxShadow{QColor::fromRgba(0x22000000), QPointF(0, 12), 18});
    p.setClipping(false);

    const SolvekShellTokens& tokens = key.tokens;
    QLinearGradient gradient(r.topLeft(), r.bottomRight());
    gradient.setColorAt(0.0, tokens.glassHighlight);
    gradient.setColorAt(0.58, tokens.glassFill);
    gradient.setColorAt(1.0, QColor::fromRgba(0x95151A24));
    p.setBrush(gradient);
    p.drawPath(shape);

    // The hairline lies inside the edge.
    constexpr qreal hairline = 0.5;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(tokens.hairline, hairline));
    const qreal inset = hairline / 2;
    p.drawRoundedRect(r.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
}

void SolvekGlassPanel::hideEvent(QHideEvent* event) {
    body_ = QImage();
    QWidget::hideEvent(event);
}

void SolvekGlassPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), currentBody());
}

}  // namespace tamrel
