#include "ui/region_selector.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "foundation/shown_text.h"
#include "solvek_colors.h"
#include "solvek_icons.h"
#include "solvek_shell_theme.h"
#include "solvek_shell_tokens.h"
#include "ui/latency_colors.h"
#include "workbench/latency_texts.h"

namespace tamrel::ui {

namespace {

// Made before any translator is installed: kept untranslated here, translated where shown.
const char* const kCaption = QT_TRANSLATE_NOOP("RegionSelector", "Server region");
//: Shown in place of the region while the regions are not known yet
const char* const kLoading = QT_TRANSLATE_NOOP("RegionSelector", "Loading…");
const char* const kTooltip = QT_TRANSLATE_NOOP("RegionSelector", "Switch region");

QString translated(const char* text) {
    return QCoreApplication::translate("RegionSelector", text);
}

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
    setAccessibleName(translated(kCaption));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    refresh();
}

RegionSelector::~RegionSelector() {
    // While the members are still there for the list's end to be reported.
    delete list_.data();
}

void RegionSelector::setInputs(const QList<VpnServerOption>& regions, const QString& selectedId,
                               bool enabled, bool compact) {
    const bool resized = compact != compact_;
    model_.setRegions(regions, selectedId);
    enabled_ = enabled;
    compact_ = compact;
    if (resized) {
        updateGeometry();
    }
    refresh();
}

void RegionSelector::setLatencies(const QMap<QString, RegionLatency>& latencies) {
    model_.setLatencies(latencies);
    update();
}

void RegionSelector::setLatency(const QString& regionId, RegionLatency latency) {
    model_.setLatency(regionId, latency);
    if (const VpnServerOption* shown = shownRegion(); shown != nullptr && shown->id == regionId) {
        update();
    }
}

const VpnServerOption* RegionSelector::shownRegion() const {
    const std::optional<int> row = model_.selectedRow();
    return row ? &model_.regions().at(*row) : nullptr;
}

bool RegionSelector::isInteractive() const {
    return model_.regions().size() >= 2 && enabled_;
}

QString RegionSelector::valueText() const {
    const VpnServerOption* shown = shownRegion();
    return shown != nullptr ? shownText(shown->label, kShownNameLength) : translated(kLoading);
}

void RegionSelector::refresh() {
    const bool interactive = isInteractive();
    setToolTip(interactive ? translated(kTooltip) : QString());
    setFocusPolicy(interactive ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(interactive ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setAccessibleDescription(valueText());
    if (!interactive && list_) {
        list_->close();
    }
    update();
}

RegionListPopup* RegionSelector::openList() {
    if (!isInteractive()) {
        return nullptr;
    }
    if (list_) {
        list_->close();
    }
    auto* list = new RegionListPopup(
        model_,
        [this](const QString& id) {
            if (onChosen_) {
                onChosen_(id);
            }
        },
        [this](const QStringList& ids) {
            if (onRegionsInView_) {
                onRegionsInView_(ids);
            }
        },
        this);
    list_ = list;
    // The rows in view are told as the list opens, before it is told to be shown, so that they
    // are measured first.
    list->open();
    if (onListShown_) {
        connect(list, &QObject::destroyed, this, [this] {
            if (onListShown_) {
                onListShown_(false);
            }
        });
        onListShown_(true);
    }
    return list;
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
    const bool loading = model_.regions().isEmpty();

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
    // Laid out left to right, then mirrored in a right-to-left language: the globe leads, the
    // chevron ends the field.
    const auto visual = [this](const QRectF& logical) {
        if (layoutDirection() == Qt::LeftToRight) {
            return logical;
        }
        return QRectF(width() - logical.right(), logical.top(), logical.width(), logical.height());
    };
    const QColor globeColor = interactive ? tokens.textPrimary : tokens.neutral;
    paintSolvekIcon(painter,
                    visual(QRectF(content.left(), content.center().y() - kGlobeSize / 2, kGlobeSize,
                                  kGlobeSize)),
                    SolvekIconKind::globe, globeColor);
    qreal right = content.right();
    if (interactive) {
        paintSolvekIcon(painter,
                        visual(QRectF(right - kUnfoldSize, content.center().y() - kUnfoldSize / 2,
                                      kUnfoldSize, kUnfoldSize)),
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
        const QRectF row = visual(QRectF(left, content.top(), right - left, content.height()));
        painter.drawText(row, Qt::AlignRight | Qt::AlignVCenter, translated(kLoading));
        painter.setPen(tokens.textPrimary);
        painter.drawText(row, Qt::AlignLeft | Qt::AlignVCenter, translated(kCaption));
        return;
    }
    const qreal textHeight = caption.lineHeight() + kCaptionGap + value.lineHeight();
    const qreal top = content.center().y() - textHeight / 2;
    painter.setFont(caption.font());
    painter.setPen(tokens.textMuted);
    painter.drawText(visual(QRectF(left, top, right - left, caption.lineHeight())),
                     Qt::AlignLeft | Qt::AlignVCenter, translated(kCaption));
    const qreal valueTop = top + caption.lineHeight() + kCaptionGap;
    const VpnServerOption* shown = shownRegion();
    if (const auto latency = shown != nullptr ? model_.latencyOf(shown->id) : std::nullopt) {
        const SolvekTextStyle latencyStyle = theme.textTheme[SolvekTextRole::bodyMedium];
        const QString text = latencyText(*latency);
        painter.setFont(latencyStyle.font());
        painter.setPen(latencyColor(tokens, latencyGrade(*latency)));
        const qreal textWidth = painter.fontMetrics().horizontalAdvance(text);
        painter.drawText(visual(QRectF(right - textWidth, valueTop, textWidth, value.lineHeight())),
                         Qt::AlignRight | Qt::AlignVCenter, text);
        right -= textWidth + kIconGap;
    }
    painter.setFont(value.font());
    painter.setPen(tokens.textPrimary);
    const QRectF valueRect = visual(QRectF(left, valueTop, right - left, value.lineHeight()));
    painter.drawText(valueRect, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(valueText(), Qt::ElideRight,
                                                      static_cast<int>(valueRect.width())));
}

void RegionSelector::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && isInteractive()) {
        openList();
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
                openList();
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
