#include "solvek_surfaces.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QTextLayout>
#include <QTimer>
#include <cmath>

#include "solvek_shadow.h"
#include "solvek_shell_theme.h"

namespace tamrel {

namespace {

void paintRounded(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill,
                  const QColor& border, qreal borderWidth) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(rect, radius, radius);
    if (borderWidth > 0 && border.alpha() > 0) {
        const qreal inset = borderWidth / 2;
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(border, borderWidth));
        painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius - inset,
                                radius - inset);
    }
}

void applyTextStyle(QLabel* label, const SolvekTextStyle& style) {
    label->setFont(style.font());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, style.color);
    label->setPalette(palette);
}

// Floating message bars keep this far from the host's edges.
constexpr int kBarMarginX = 15;
constexpr int kBarMarginBottom = 10;
constexpr QMargins kBarPadding(16, 14, 16, 14);
constexpr char kBarName[] = "solvekMessageBar";

}  // namespace

SolvekCard::SolvekCard(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void SolvekCard::paintEvent(QPaintEvent*) {
    const SolvekCardLook& look = solvekThemeOrDefault(this).card;
    QPainter painter(this);
    paintRounded(painter, QRectF(rect()), look.radius, look.fill, look.border, look.borderWidth);
}

SolvekChip::SolvekChip(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setCheckable(true);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SolvekChip::sizeHint() const {
    const SolvekChipLook& look = solvekThemeOrDefault(this).chip;
    const qreal width = QFontMetricsF(look.labelStyle.font()).horizontalAdvance(text());
    return QSize(static_cast<int>(std::ceil(look.padding.left() + width + look.padding.right())),
                 static_cast<int>(std::ceil(look.padding.top() + look.labelStyle.lineHeight() +
                                            look.padding.bottom())));
}

void SolvekChip::paintEvent(QPaintEvent*) {
    const SolvekChipLook& look = solvekThemeOrDefault(this).chip;
    QPainter painter(this);
    paintRounded(painter, QRectF(rect()), look.radius, isChecked() ? look.selectedFill : look.fill,
                 look.border, 1.0);
    painter.setFont(look.labelStyle.font());
    painter.setPen(look.labelStyle.color);
    painter.drawText(QRectF(rect()).marginsRemoved(look.padding), Qt::AlignCenter, text());
}

SolvekMessageBar::SolvekMessageBar(QWidget* host, const QString& text)
    : QWidget(host), text_(text) {
    setObjectName(QString::fromLatin1(kBarName));
    setFont(solvekThemeOrDefault(host).messageBar.textStyle.font());
    setContentsMargins(kBarPadding);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    host->installEventFilter(this);
}

SolvekMessageBar* SolvekMessageBar::show(QWidget* host, const QString& text,
                                         std::chrono::milliseconds duration) {
    for (auto* previous : host->findChildren<SolvekMessageBar*>(QString::fromLatin1(kBarName),
                                                                Qt::FindDirectChildrenOnly)) {
        previous->hide();
        previous->deleteLater();
    }
    auto* bar = new SolvekMessageBar(host, text);
    bar->place();
    bar->QWidget::show();
    bar->raise();
    QTimer::singleShot(duration, bar, &QObject::deleteLater);
    return bar;
}

const QStringList& SolvekMessageBar::linesAt(int width) const {
    if (width == linesWidth_) {
        return lines_;
    }
    linesWidth_ = width;
    lines_.clear();
    QTextLayout layout(text_, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(width, 1));
        if (lines_.size() == kMostLines - 1) {
            // The last line shown takes the rest of the text, cut to fit.
            const QString rest = text_.mid(line.textStart());
            lines_ << QFontMetrics(font()).elidedText(rest.simplified(), Qt::ElideRight, width);
            break;
        }
        lines_ << text_.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines_;
}

QStringList SolvekMessageBar::shownLines() const {
    return linesAt(contentsRect().width());
}

int SolvekMessageBar::heightForWidth(int width) const {
    const QMargins padding = contentsMargins();
    const int lines = static_cast<int>(linesAt(width - padding.left() - padding.right()).size());
    return padding.top() + padding.bottom() + std::max(lines, 1) * QFontMetrics(font()).height();
}

QSize SolvekMessageBar::sizeHint() const {
    const int width = parentWidget() != nullptr ? parentWidget()->width() - 2 * kBarMarginX : 320;
    return QSize(width, heightForWidth(width));
}

void SolvekMessageBar::place() {
    const QWidget* host = parentWidget();
    const int width = std::max(0, host->width() - 2 * kBarMarginX);
    const int height = heightForWidth(width);
    setGeometry(kBarMarginX, host->height() - kBarMarginBottom - height, width, height);
}

bool SolvekMessageBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void SolvekMessageBar::paintEvent(QPaintEvent*) {
    const SolvekMessageBarLook& look = solvekThemeOrDefault(this).messageBar;
    QPainter painter(this);
    paintRounded(painter, QRectF(rect()), look.radius, look.fill, Qt::transparent, 0);
    painter.setPen(look.textStyle.color);
    painter.setFont(font());
    const QRect area = contentsRect();
    const int lineHeight = QFontMetrics(font()).height();
    int y = area.top();
    for (const QString& line : linesAt(area.width())) {
        painter.drawText(QRect(area.left(), y, area.width(), lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
    }
}

SolvekDialog::SolvekDialog(const QString& title, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      title_(new QLabel(title)),
      content_(new QVBoxLayout),
      actions_(new QHBoxLayout) {
    setAttribute(Qt::WA_TranslucentBackground);
    const SolvekThemeData& theme = solvekThemeOrDefault(parent);
    applyTextStyle(title_, theme.textTheme[SolvekTextRole::headlineSmall]);
    title_->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(0);
    layout->addWidget(title_);
    layout->addSpacing(16);
    layout->addLayout(content_);
    layout->addSpacing(24);
    actions_->setSpacing(8);
    actions_->addStretch(1);
    layout->addLayout(actions_);
}

void SolvekDialog::addAction(QAbstractButton* button) {
    actions_->addWidget(button);
}

void SolvekDialog::paintEvent(QPaintEvent*) {
    const SolvekDialogLook& look = solvekThemeOrDefault(this).dialog;
    QPainter painter(this);
    paintRounded(painter, QRectF(rect()), look.radius, look.fill, Qt::transparent, 0);
}

}  // namespace tamrel
