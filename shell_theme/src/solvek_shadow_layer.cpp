/*
 * Keeps a see-through widget below a caster and paints the caster's shadow in it. attach creates
 * or updates the layer, a property on the caster leads back to it, and place picks host, geometry
 * and stacking. An event filter on the caster and the containers climbed through calls place when
 * one of them moves, resizes, shows, hides or changes parent. The caster can be gone before the
 * layer is, since its destruction only schedules the layer's deletion, hence the null checks.
 */
#include "solvek_shadow_layer.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include "solvek_shadow.h"

namespace tamrel {

namespace {

constexpr char kLayerProperty[] = "solvekShadowLayer";

// A container that paints nothing of its own: a shadow placed beneath it still shows.
bool isBareContainer(const QWidget* widget) {
    // The meta object is compared exactly, so a subclass with its own Q_OBJECT ends the climb even
    // if it paints nothing.
    return widget->metaObject() == &QWidget::staticMetaObject && !widget->isWindow() &&
           !widget->autoFillBackground() && !widget->testAttribute(Qt::WA_StyledBackground);
}

// Scrolled content moves inside its viewport; what it holds must stay inside it.
bool isViewport(const QWidget* widget) {
    const auto* area = qobject_cast<const QAbstractScrollArea*>(widget->parentWidget());
    return area != nullptr && area->viewport() == widget;
}

}  // namespace

SolvekShadowLayer* SolvekShadowLayer::attach(QWidget* caster, qreal radius, ShadowSource source) {
    if (SolvekShadowLayer* layer = of(caster)) {
        layer->radius_ = radius;
        layer->source_ = std::move(source);
        // Forgetting the old shadow makes refresh see a change whenever the new source gives one,
        // so a new radius alone still causes a repaint.
        layer->shadow_.reset();
        layer->refresh();
        layer->place();
        return layer;
    }
    return new SolvekShadowLayer(caster, radius, std::move(source));
}

SolvekShadowLayer* SolvekShadowLayer::of(const QWidget* caster) {
    return caster != nullptr ? qobject_cast<SolvekShadowLayer*>(
                                   caster->property(kLayerProperty).value<QObject*>())
                             : nullptr;
}

SolvekShadowLayer::SolvekShadowLayer(QWidget* caster, qreal radius, ShadowSource source)
    : caster_(caster), radius_(radius), source_(std::move(source)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    caster->setProperty(kLayerProperty, QVariant::fromValue<QObject*>(this));
    // The layer is a child of the host, not of the caster, so deleting the caster would otherwise
    // leave it behind.
    connect(caster, &QObject::destroyed, this, &QObject::deleteLater);
    // Asked only after the property is set, so the source can already find this layer through of.
    shadow_ = source_();
    place();
}

SolvekShadowLayer::~SolvekShadowLayer() {
    if (caster_ != nullptr) {
        caster_->setProperty(kLayerProperty, QVariant());
    }
}

void SolvekShadowLayer::refresh() {
    const std::optional<SolvekBoxShadow> shadow = source_ ? source_() : std::nullopt;
    if (shadow == shadow_) {
        return;
    }
    shadow_ = shadow;
    // Called while the caster paints, when its states change: the new place and size wait
    // until the paint is over.
    QMetaObject::invokeMethod(this, &SolvekShadowLayer::place, Qt::QueuedConnection);
    update();
}

QRect SolvekShadowLayer::shadowRectIn(const QWidget* ancestor) const {
    const QMargins margins = shadow_ ? boxShadowMargins(*shadow_) : QMargins();
    // A 100x40 caster at (10, 20) with margins of 6 gives (4, 14) and 112x52.
    return QRect(caster_->mapTo(ancestor, QPoint(0, 0)), caster_->size()).marginsAdded(margins);
}

void SolvekShadowLayer::place() {
    QList<QPointer<QWidget>> chain;
    QWidget* host = caster_ != nullptr ? caster_->parentWidget() : nullptr;
    QWidget* above = caster_;  // the host's child that holds the caster
    if (caster_ != nullptr) {
        chain.append(caster_);
    }
    if (host != nullptr && !caster_->isWindow()) {
        // Climb while the shadow does not fit and the container it would sit under paints
        // nothing.
        while (!host->rect().contains(shadowRectIn(host)) && isBareContainer(host) &&
               !isViewport(host) && host->parentWidget() != nullptr) {
            chain.append(host);
            above = host;
            host = host->parentWidget();
        }
    }
    // Filters change only with the chain: this runs inside their own event dispatch.
    if (chain != watched_) {
        for (const QPointer<QWidget>& w : std::as_const(watched_)) {
            if (w != nullptr) {
                w->removeEventFilter(this);
            }
        }
        for (const QPointer<QWidget>& w : std::as_const(chain)) {
            w->installEventFilter(this);
        }
        watched_ = chain;
    }
    if (host == nullptr || caster_->isWindow()) {
        hide();
        return;
    }
    if (parentWidget() != host) {
        // setParent hides the widget, so setVisible has to come after it.
        setParent(host);
    }
    setGeometry(shadowRectIn(host));
    // stackUnder works between siblings only, hence the host's own child rather than the caster,
    // which may lie deeper.
    stackUnder(above);
    // Visibility is judged relative to the host, so a caster on a page not yet shown still has its
    // layer ready when the page appears.
    setVisible(shadow_.has_value() && caster_->isVisibleTo(host));
}

bool SolvekShadowLayer::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
            place();
            break;
        case QEvent::EnabledChange:
            if (watched == caster_) {
                refresh();
            }
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void SolvekShadowLayer::paintEvent(QPaintEvent* event) {
    if (!shadow_ || caster_ == nullptr) {
        return;
    }
    QPainter painter(this);
    painter.setClipRegion(event->region());
    const QMargins margins = boxShadowMargins(*shadow_);
    paintBoxShadow(painter, QRectF(QPointF(margins.left(), margins.top()), caster_->size()),
                   radius_, *shadow_);
}

}  // namespace tamrel
