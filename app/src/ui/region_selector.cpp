#include "ui/region_selector.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "solvek_colors.h"
#include "solvek_icons.h"
#include "solvek_shell_style.h"
#include "solvek_shell_theme.h"
#include "solvek_shell_tokens.h"
#include "workbench/latency_texts.h"

namespace tamrel::ui {

namespace {

const QString kCaption = QStringLiteral("Server region");
const QString kLoading = QStringLiteral("Loading…");
const QString kTooltip = QStringLiteral("Switch region");

constexpr qreal kGlobeSize = 22;
constexpr qreal kUnfoldSize = 20;
constexpr qreal kIconGap = 12;
constexpr qreal kCaptionGap = 2;

struct Metrics {
    qreal paddingX;
    qreal paddingY;
    qreal radius;
};

Metrics metricsFor(bool compact) {
    return compact ? Metrics{12, 10, 12} : Metrics{14, 12, 14};
}

QColor latencyColor(const SolvekShellTokens& tokens, const RegionLatency& latency) {
    switch (latencyGrade(latency)) {
        case LatencyGrade::good:
            return tokens.success;
        case LatencyGrade::fair:
            return tokens.warning;
        case LatencyGrade::poor:
            break;
    }
    return tokens.danger;
}

}  // namespace

RegionSelector::RegionSelector(OnChosen onChosen, QWidget* parent)
    : QWidget(parent), onChosen_(std::move(onChosen)) {
    setObjectName(QStringLiteral("regionSelector"));
    setAccessibleName(kCaption);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    refresh();
}

RegionSelector::~RegionSelector() {
    // While the members are still there for the menu's end to be reported.
    delete menu_.data();
}

std::optional<VpnServerOption> RegionSelector::selectedRegion(const QList<VpnServerOption>& regions,
                                                              const QString& selectedId) {
    if (regions.isEmpty()) {
        return std::nullopt;
    }
    for (const VpnServerOption& region : regions) {
        if (region.id == selectedId) {
            return region;
        }
    }
    return regions.first();
}

void RegionSelector::setInputs(const QList<VpnServerOption>& regions, const QString& selectedId,
                               bool enabled, bool compact) {
    const bool resized = compact != compact_;
    regions_ = regions;
    selectedId_ = selectedId;
    enabled_ = enabled;
    compact_ = compact;
    if (resized) {
        updateGeometry();
    }
    refresh();
}

void RegionSelector::setLatencies(const QMap<QString, RegionLatency>& latencies) {
    if (latencies == latencies_) {
        return;
    }
    latencies_ = latencies;
    if (menu_) {
        for (QAction* action : menu_->actions()) {
            showLatencyOn(action);
        }
    }
    update();
}

std::optional<RegionLatency> RegionSelector::latencyOf(const QString& regionId) const {
    const auto found = latencies_.constFind(regionId);
    // Spelt out: std::optional(*found) would deduce the inner optional's own type.
    return found != latencies_.constEnd() ? std::optional<RegionLatency>(*found) : std::nullopt;
}

void RegionSelector::showLatencyOn(QAction* action) const {
    const QString label = action->property("regionLabel").toString();
    const std::optional<RegionLatency> latency = latencyOf(action->property("regionId").toString());
    if (!latency) {
        action->setText(label);
        return;
    }
    // The style draws what follows the tab at the right, in the colour set here.
    action->setText(label + QLatin1Char('\t') + latencyText(*latency));
    setSolvekMenuTrailingColor(action, latencyColor(solvekShellTokens(this), *latency));
}

bool RegionSelector::isInteractive() const {
    return regions_.size() >= 2 && enabled_;
}

QString RegionSelector::valueText() const {
    const auto selected = selectedRegion(regions_, selectedId_);
    return selected ? selected->label : kLoading;
}

void RegionSelector::refresh() {
    const bool interactive = isInteractive();
    setToolTip(interactive ? kTooltip : QString());
    setFocusPolicy(interactive ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(interactive ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setAccessibleDescription(valueText());
    if (!interactive && menu_) {
        menu_->close();
    }
    update();
}

QMenu* RegionSelector::openMenu() {
    if (!isInteractive()) {
        return nullptr;
    }
    if (menu_) {
        menu_->close();
    }
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setAccessibleName(kCaption);
    const auto selected = selectedRegion(regions_, selectedId_);
    const SolvekThemeData& theme = solvekThemeOrDefault(this);
    const QIcon checked = solvekIcon(SolvekIconKind::checkCircle, theme.colorScheme.primary);
    const QIcon unchecked = solvekIcon(SolvekIconKind::emptyCircle);
    bool marked = false;
    for (const VpnServerOption& region : regions_) {
        // Only the first region with the selected id carries the mark, as on the box.
        const bool isSelected = !marked && selected && region.id == selected->id;
        marked = marked || isSelected;
        QAction* action = menu->addAction(isSelected ? checked : unchecked, region.label);
        action->setProperty("selectedRegion", isSelected);
        // The menu keeps what it was opened with, should the list change while it is open.
        action->setProperty("regionId", region.id);
        action->setProperty("regionLabel", region.label);
        showLatencyOn(action);
        const QString id = region.id;
        connect(action, &QAction::triggered, this, [this, id] {
            if (onChosen_) {
                onChosen_(id);
            }
        });
    }
    // At least as wide as the box; the menu adds the room its shadow takes around its body.
    menu->ensurePolished();
    const QMargins shadow = menu->contentsMargins();
    menu->setMinimumWidth(width() + shadow.left() + shadow.right());
    menu_ = menu;
    if (onListShown_) {
        connect(menu, &QObject::destroyed, this, [this] {
            if (onListShown_) {
                onListShown_(false);
            }
        });
        onListShown_(true);
    }
    menu->popup(mapToGlobal(QPoint(0, height() + 4)));
    return menu;
}

QSize RegionSelector::sizeHint() const {
    const Metrics m = metricsFor(compact_);
    const SolvekTextTheme& text = solvekThemeOrDefault(this).textTheme;
    const qreal lines = text[SolvekTextRole::bodySmall].lineHeight() + kCaptionGap +
                        text[SolvekTextRole::titleMedium].lineHeight();
    return QSize(280, static_cast<int>(std::ceil(2 * m.paddingY + std::max(lines, kGlobeSize))));
}

QSize RegionSelector::minimumSizeHint() const {
    return QSize(160, sizeHint().height());
}

void RegionSelector::paintEvent(QPaintEvent*) {
    const SolvekThemeData& theme = solvekThemeOrDefault(this);
    const SolvekShellTokens& tokens = solvekShellTokens(this);
    const Metrics m = metricsFor(compact_);
    const bool interactive = isInteractive();
    const bool loading = regions_.isEmpty();

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor border = tokens.hairline;
    qreal borderWidth = 1.0;
    if (interactive && hasFocus()) {
        border = theme.input.focusedBorder;
        borderWidth = theme.input.focusedBorderWidth;
    } else if (interactive && hovered_) {
        border = withOpacity(Qt::white, 0.18);
    }
    painter.setBrush(loading ? tokens.pillEnd : tokens.pillStart);
    painter.setPen(QPen(border, borderWidth));
    painter.drawRoundedRect(box, m.radius, m.radius);

    const QRectF content =
        QRectF(rect()).adjusted(m.paddingX, m.paddingY, -m.paddingX, -m.paddingY);
    const QColor globeColor = interactive ? tokens.textPrimary : tokens.neutral;
    paintSolvekIcon(
        painter,
        QRectF(content.left(), content.center().y() - kGlobeSize / 2, kGlobeSize, kGlobeSize),
        SolvekIconKind::globe, globeColor);
    qreal right = content.right();
    if (interactive) {
        paintSolvekIcon(painter,
                        QRectF(right - kUnfoldSize, content.center().y() - kUnfoldSize / 2,
                               kUnfoldSize, kUnfoldSize),
                        SolvekIconKind::unfold, tokens.textMuted);
        right -= kUnfoldSize + kIconGap;
    }
    const qreal left = content.left() + kGlobeSize + kIconGap;
    const SolvekTextStyle caption = theme.textTheme[SolvekTextRole::bodySmall];
    const SolvekTextStyle value = theme.textTheme[SolvekTextRole::titleMedium].withWeight(600);

    if (loading) {
        const SolvekTextStyle line = theme.textTheme[SolvekTextRole::bodyMedium];
        painter.setFont(line.font());
        painter.setPen(tokens.textMuted);
        const QRectF row(left, content.top(), right - left, content.height());
        painter.drawText(row, Qt::AlignRight | Qt::AlignVCenter, kLoading);
        painter.setPen(tokens.textPrimary);
        painter.drawText(row, Qt::AlignLeft | Qt::AlignVCenter, kCaption);
        return;
    }
    const qreal textHeight = caption.lineHeight() + kCaptionGap + value.lineHeight();
    const qreal top = content.center().y() - textHeight / 2;
    painter.setFont(caption.font());
    painter.setPen(tokens.textMuted);
    painter.drawText(QRectF(left, top, right - left, caption.lineHeight()),
                     Qt::AlignLeft | Qt::AlignVCenter, kCaption);
    const qreal valueTop = top + caption.lineHeight() + kCaptionGap;
    const auto selected = selectedRegion(regions_, selectedId_);
    if (const auto latency = selected ? latencyOf(selected->id) : std::nullopt) {
        const SolvekTextStyle latencyStyle = theme.textTheme[SolvekTextRole::bodyMedium];
        const QString text = latencyText(*latency);
        painter.setFont(latencyStyle.font());
        painter.setPen(latencyColor(tokens, *latency));
        const qreal textWidth = painter.fontMetrics().horizontalAdvance(text);
        painter.drawText(QRectF(right - textWidth, valueTop, textWidth, value.lineHeight()),
                         Qt::AlignRight | Qt::AlignVCenter, text);
        right -= textWidth + kIconGap;
    }
    painter.setFont(value.font());
    painter.setPen(tokens.textPrimary);
    const QRectF valueRect(left, valueTop, right - left, value.lineHeight());
    painter.drawText(valueRect, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(valueText(), Qt::ElideRight,
                                                      static_cast<int>(valueRect.width())));
}

void RegionSelector::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && isInteractive()) {
        openMenu();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void RegionSelector::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
            if (isInteractive()) {
                openMenu();
                event->accept();
                return;
            }
            break;
        default:
            break;
    }
    QWidget::keyPressEvent(event);
}

void RegionSelector::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QWidget::enterEvent(event);
}

void RegionSelector::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QWidget::leaveEvent(event);
}

}  // namespace tamrel::ui
