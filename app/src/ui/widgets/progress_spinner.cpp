#include "ui/widgets/progress_spinner.h"

#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "solvek_colors.h"
#include "solvek_shell_theme.h"
#include "solvek_shell_tokens.h"

namespace tamrel::ui {

namespace {

// About sixty frames a second.
constexpr int kFrameInterval = 16;

struct LookShape {
    // Degrees the arc covers while turning, and at full progress.
    int sweep;
    // Degrees it turns a frame.
    int step;
};

LookShape shapeOf(SpinnerLook look) {
    switch (look) {
        case SpinnerLook::onSurface:
            return {100, 6};
        case SpinnerLook::raisedDisc:
            return {270, 8};
    }
    return {100, 6};
}

// Paints what lies under the arc and returns the ring the arc runs on, with the arc's pen.
std::pair<QRectF, QPen> paintBase(QPainter& painter, const QWidget* spinner, SpinnerLook look,
                                  int diameter) {
    const QRectF bounds(spinner->rect());
    if (look == SpinnerLook::raisedDisc) {
        const SolvekThemeData& theme = solvekThemeOrDefault(spinner);
        painter.setPen(QPen(QColor::fromRgba(0x33000000), 1.0));
        // The disc has the colour of the theme's floating material.
        painter.setBrush(theme.canvas);
        painter.drawEllipse(bounds.adjusted(2, 2, -2, -2));
        painter.setBrush(Qt::NoBrush);
        constexpr qreal kRingInset = 11;
        QPen arc(theme.colorScheme.primary, 2.5);
        arc.setCapStyle(Qt::SquareCap);
        return {bounds.adjusted(kRingInset, kRingInset, -kRingInset, -kRingInset), arc};
    }
    const SolvekShellTokens& tokens = solvekShellTokens(spinner);
    const qreal stroke = std::max(2.0, diameter / 9.0);
    const QRectF ring = bounds.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    painter.setPen(QPen(withOpacity(tokens.textMuted, 0.25), stroke));
    painter.drawEllipse(ring);
    QPen arc(tokens.textPrimary, stroke);
    arc.setCapStyle(Qt::RoundCap);
    return {ring, arc};
}

}  // namespace

ProgressSpinner::ProgressSpinner(int diameter, SpinnerLook look, QWidget* parent)
    : QWidget(parent), diameter_(diameter), look_(look), timer_(new QTimer(this)) {
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    //: Accessible name of a busy indicator
    setAccessibleName(tr("Working"));
    timer_->setInterval(kFrameInterval);
    connect(timer_, &QTimer::timeout, this, [this] {
        angle_ = (angle_ + shapeOf(look_).step) % 360;
        update();
    });
}

void ProgressSpinner::setSpinning(bool spinning) {
    spinning_ = spinning;
    if (spinning && isVisible()) {
        timer_->start();
    } else if (!spinning) {
        timer_->stop();
    }
    update();
}

void ProgressSpinner::setProgress(qreal progress) {
    progress_ = std::clamp(progress, 0.0, 1.0);
    update();
}

QSize ProgressSpinner::sizeHint() const {
    return QSize(diameter_, diameter_);
}

void ProgressSpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto [ring, arc] = paintBase(painter, this, look_, diameter_);
    painter.setPen(arc);
    const int sweep = shapeOf(look_).sweep;
    if (spinning_) {
        painter.drawArc(ring, -angle_ * 16, sweep * 16);
    } else {
        painter.drawArc(ring, 90 * 16, -static_cast<int>(progress_ * sweep * 16));
    }
}

void ProgressSpinner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (spinning_) {
        timer_->start();
    }
}

void ProgressSpinner::hideEvent(QHideEvent* event) {
    timer_->stop();
    QWidget::hideEvent(event);
}

}  // namespace tamrel::ui
