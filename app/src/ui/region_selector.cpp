#include "ui/region_selector.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "solvek_colors.h"
#include "solvek_icons.h"
#include "solvek_shell_theme.h"
#include "solvek_shell_tokens.h"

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

}  // namespace

RegionSelector::RegionSelector(OnChosen onChosen, QWidget* parent)
    : QWidget(parent), onChosen_(std::move(onChosen)) {
    setObjectName(QStringLiteral("regionSelector"));
    setAccessibleName(kCaption);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    refresh();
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
        const QString id = region.id;
        connect(action, &QAction::triggered, this, [this, id] {
            if (onChosen_) {
                onChosen_(id);
            }
        });
    }
    menu->setMinimumWidth(width());
    menu_ = menu;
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
    painter.setFont(value.font());
    painter.setPen(tokens.textPrimary);
    const QRectF valueRect(left, top + caption.lineHeight() + kCaptionGap, right - left,
                           value.lineHeight());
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
