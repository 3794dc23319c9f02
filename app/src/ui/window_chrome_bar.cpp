/*
 * Paints the bar at the top of the window and keeps its parts in step with an e-mail, a busy flag
 * and a compact flag. All three arrive through setInputs(), which the constructor also calls once,
 * after installing the layout, to style and fill everything. A change of the compact flag resizes
 * the plate and the wordmark, two private child widgets that keep their rendered pictures between
 * paints. A click on the button runs the stored action, and a language change renames that button.
 */
#include "ui/window_chrome_bar.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include "solvek_blur.h"
#include "solvek_brand_mark.h"
#include "solvek_colors.h"
#include "solvek_icons.h"
#include "solvek_liquid_button_surface.h"
#include "solvek_shell_style.h"
#include "solvek_shell_theme.h"
#include "solvek_shell_tokens.h"
#include "solvek_text_theme.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/progress_spinner.h"
#include "ui/widgets/text_style.h"

namespace tamrel::ui {

namespace {

constexpr int kMarkSide = 48;
constexpr int kCompactMarkSide = 40;
constexpr int kPlatePadding = 5;
constexpr qreal kPlateRadius = 16;
constexpr qreal kPlateFillOpacity = 0.78;
constexpr int kSpinnerDiameter = 20;
constexpr int kSettingsIconSize = 22;

const QString kProductName = QStringLiteral("Tamrel");

}  // namespace

// A rounded plate holding the brand mark, square.
class WindowChromeBar::BrandPlate : public QWidget {
public:
    explicit BrandPlate(QWidget* parent) : QWidget(parent) {
        setAccessibleName(kProductName);
        setCompact(false);
    }

    void setCompact(bool compact) {
        side_ = compact ? kCompactMarkSide : kMarkSide;
        // The padding counts on both sides: 48 + 2 * 5 = 58 in the wide layout, 40 + 2 * 5 = 50 in
        // the compact one.
        setFixedSize(side_ + 2 * kPlatePadding, side_ + 2 * kPlatePadding);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const SolvekShellTokens& tokens = solvekShellTokens(this);
        const qreal dpr = devicePixelRatioF();
        // The image is kept until the pixel ratio or the side changes. At a ratio of 1.5 the wide
        // mark needs 72 pixels and the compact one 60, so the width test notices a switch of
        // layout and setCompact() need not clear the image.
        if (mark_.isNull() || mark_.devicePixelRatio() != dpr ||
            mark_.width() != qRound(side_ * dpr)) {
            mark_ = brandMarkImage(side_, dpr);
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(withOpacity(tokens.plateFill, kPlateFillOpacity));
        painter.setPen(QPen(tokens.hairline, 1.0));
        const qreal radius = side_ == kMarkSide ? kPlateRadius : kPlateRadius - 2;
        // Half a pixel in from each edge, the outline of width 1 lies wholly inside the widget
        // instead of being cut in half.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        painter.drawImage(QPointF(kPlatePadding, kPlatePadding), mark_);
    }

private:
    int side_ = kMarkSide;
    QImage mark_;
};

// "Tamrel" in bold, filled with a pale diagonal gradient over a soft shadow copy of itself.
class WindowChromeBar::BrandWordmark : public QWidget {
public:
    explicit BrandWordmark(QWidget* parent) : QWidget(parent) {
        setAccessibleName(kProductName);
        setCompact(false);
    }

    void setCompact(bool compact) {
        SolvekTextStyle style =
            solvekThemeOrDefault(this)
                .textTheme[compact ? SolvekTextRole::headlineSmall : SolvekTextRole::displaySmall];
        font_ = style.withWeight(700).font();
        const QFontMetrics metrics(font_);
        // The spare pixels make room for the text's start at x = 1 and for the shadow, which
        // render() draws 2 lower than the letters.
        setFixedSize(metrics.horizontalAdvance(kProductName) + 4, metrics.height() + 3);
        // The paint check compares only the pixel ratio, so a new font has to drop the picture
        // here or the old size would stay on screen.
        picture_ = QImage();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const qreal dpr = devicePixelRatioF();
        if (picture_.isNull() || picture_.devicePixelRatio() != dpr) {
            render(dpr);
        }
        QPainter painter(this);
        painter.drawImage(QPointF(0, 0), picture_);
    }

private:
    void render(qreal dpr) {
        const QFontMetricsF metrics(font_);
        QPainterPath path;
        path.addText(QPointF(1, metrics.ascent()), font_, kProductName);

        // The image is sized in device pixels and rounded up, so 101 wide at a ratio of 1.5 gives
        // 152. With the ratio set on it, the painter still works in the widget's own coordinates.
        QImage shadow(QSize(qCeil(width() * dpr), qCeil(height() * dpr)),
                      QImage::Format_ARGB32_Premultiplied);
        shadow.setDevicePixelRatio(dpr);
        shadow.fill(Qt::transparent);
        {
            // This painter lives in its own block so that it has finished with the image before
            // the blur reads it.
            QPainter p(&shadow);
            p.setRenderHint(QPainter::Antialiasing);
            p.translate(0, 2);
            p.fillPath(path, QColor::fromRgba(0x73000000));
        }
        // The blur works on device pixels, so its strength grows with the ratio, 1.5 at 1 and 3 at
        // 2, and the shadow looks equally soft on each screen.
        shadow = gaussianBlurred(shadow, 1.5 * dpr);
        // Set on the blurred result too, since drawImage() takes the shadow's logical size from
        // it.
        shadow.setDevicePixelRatio(dpr);

        picture_ = QImage(shadow.size(), QImage::Format_ARGB32_Premultiplied);
        picture_.setDevicePixelRatio(dpr);
        picture_.fill(Qt::transparent);
        QPainter p(&picture_);
        p.setRenderHint(QPainter::Antialiasing);
        // The shadow goes down first, so that the letters cover it and only its lower, soft edge
        // shows.
        p.drawImage(QPointF(0, 0), shadow);
        const QRectF bounds = path.boundingRect();
        // The gradient runs between the corners of the letters' own bounds, so it spans the word
        // at either font size.
        QLinearGradient gradient(bounds.topLeft(), bounds.bottomRight());
        gradient.setColorAt(0.0, QColor::fromRgba(0xFFF9FCFF));
        gradient.setColorAt(0.52, QColor::fromRgba(0xFFDDEBFF));
        gradient.setColorAt(1.0, QColor::fromRgba(0xFFA8C5F7));
        p.fillPath(path, gradient);
    }

    QFont font_;
    QImage picture_;
};

WindowChromeBar::WindowChromeBar(QWidget* parent)
    : QWidget(parent),
      plate_(new BrandPlate(this)),
      wordmark_(new BrandWordmark(this)),
      account_(new ElidedLabel(this)),
      spinner_(new ProgressSpinner(kSpinnerDiameter, SpinnerLook::onSurface, this)),
      settings_(new QToolButton(this)) {
    setObjectName(QStringLiteral("windowChromeBar"));
    account_->setObjectName(QStringLiteral("accountLine"));
    spinner_->setObjectName(QStringLiteral("busySpinner"));
    spinner_->hide();
    settings_->setObjectName(QStringLiteral("settingsButton"));
    settings_->setIcon(solvekIcon(SolvekIconKind::settings));
    settings_->setIconSize(QSize(kSettingsIconSize, kSettingsIconSize));
    nameSettings();
    settings_->setFocusPolicy(Qt::StrongFocus);
    setSolvekButtonVariant(settings_, SolvekLiquidButtonVariant::icon);
    connect(settings_, &QToolButton::clicked, this, [this] {
        // Tested at the click, not at connection, so the action can be set or replaced later;
        // until then a click does nothing.
        if (openSettings_) {
            openSettings_();
        }
    });

    auto* names = new QVBoxLayout;
    names->setContentsMargins(0, 0, 0, 0);
    names->setSpacing(0);
    // The equal stretches above and below keep the two lines together at mid-height beside the
    // plate.
    names->addStretch(1);
    names->addWidget(wordmark_);
    names->addWidget(account_);
    names->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(plate_, 0, Qt::AlignVCenter);
    // The names take all the spare width, which pushes the spinner and the button to the right
    // end.
    layout->addLayout(names, 1);
    layout->addWidget(spinner_, 0, Qt::AlignVCenter);
    layout->addWidget(settings_, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Has to come after the layout is installed, because setInputs() reads it back through
    // layout().
    setInputs(std::nullopt, false, false);
}

void WindowChromeBar::setInputs(const std::optional<QString>& email, bool busy, bool compact) {
    // The account line is still empty on the constructor's call, which lets the first styling
    // through although the compact flag already equals its default. Later calls that change only
    // the e-mail or the busy flag skip this work.
    if (compact != compact_ || account_->fullText().isEmpty()) {
        compact_ = compact;
        plate_->setCompact(compact);
        wordmark_->setCompact(compact);
        const SolvekTextTheme& theme = solvekThemeOrDefault(this).textTheme;
        applyTextStyle(account_,
                       theme[compact ? SolvekTextRole::bodySmall : SolvekTextRole::bodyMedium],
                       solvekShellTokens(this).textMuted);
        // The cast holds because the constructor installed a QHBoxLayout, which is a QBoxLayout.
        auto* box = static_cast<QBoxLayout*>(layout());
        box->setContentsMargins(compact ? QMargins(14, 10, 14, 10) : QMargins(22, 14, 22, 14));
        box->setSpacing(compact ? 10 : 14);
        // The bar's own height changes with its contents; the layout it sits in has to hear of
        // it now, or it learns of it only after the next frame has been drawn with the old one.
        updateGeometry();
    }
    //: Shown in place of the account's e-mail while no one is signed in
    account_->setFullText(email.value_or(tr("Sign in")));
    // "Settings" stays as it is: viewing them is no operation, so it is offered while one runs
    // (the panel's own controls wait), and the bar is drawn once during the start.
    spinner_->setVisible(busy);
}

// tr() gives the text in the language of the moment, so this runs at construction and again on
// each language change. The button has only an icon, so the accessible name is what a screen
// reader has to go by.
void WindowChromeBar::nameSettings() {
    settings_->setToolTip(tr("Settings"));
    settings_->setAccessibleName(tr("Settings"));
}

void WindowChromeBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        nameSettings();
    }
}

QString WindowChromeBar::accountLine() const {
    return account_->fullText();
}

QString WindowChromeBar::shownAccountLine() const {
    return account_->text();
}

bool WindowChromeBar::isSpinnerShown() const {
    // isHidden() reports the spinner's own flag, so the answer is right even while the bar or its
    // window is not on screen; isVisible() would then say false.
    return !spinner_->isHidden();
}

void WindowChromeBar::paintEvent(QPaintEvent*) {
    const SolvekShellTokens& tokens = solvekShellTokens(this);
    QPainter painter(this);
    // A faint band keeps the bar apart from content scrolled under the line.
    painter.fillRect(rect(), withOpacity(tokens.backgroundEnd, 0.35));
    // The line takes the bottom row inside the bar: at a height of 86 it covers y from 85 to 86.
    painter.fillRect(QRectF(0, height() - 1, width(), 1), tokens.hairline);
}

}  // namespace tamrel::ui
