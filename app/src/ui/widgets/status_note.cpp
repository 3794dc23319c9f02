#include "ui/widgets/status_note.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

#include "solvek_colors.h"
#include "solvek_icons.h"
#include "solvek_shell_tokens.h"
#include "ui/widgets/text_style.h"
#include "ui/widgets/wrapping_text.h"

namespace tamrel::ui {

namespace {

constexpr int kNoteIconSize = 18;
constexpr qreal kNoteRadius = 14;
// Note boxes show the plate colour, toned down so the glass under them still reads.
constexpr qreal kNoteFillOpacity = 0.62;

}  // namespace

StatusNote::StatusNote(QWidget* parent)
    : QWidget(parent), icon_(new QLabel(this)), label_(new WrappingText(this)) {
    const SolvekShellTokens& tokens = solvekShellTokens(parent);
    icon_->setPixmap(solvekIcon(SolvekIconKind::info, tokens.textMuted)
                         .pixmap(QSize(kNoteIconSize, kNoteIconSize), devicePixelRatioF()));
    icon_->setFixedSize(kNoteIconSize, kNoteIconSize);
    label_->setStyle(textTheme(parent)[SolvekTextRole::bodyMedium], tokens.textPrimary);
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(10);
    layout->addWidget(icon_, 0, Qt::AlignTop);
    layout->addWidget(label_, 1);
    setCompact(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

void StatusNote::setText(const QString& text) {
    label_->setText(text);
    setAccessibleName(text);
}

QString StatusNote::text() const {
    return label_->text();
}

void StatusNote::setCompact(bool compact) {
    const int padding = compact ? 12 : 14;
    layout()->setContentsMargins(padding, padding, padding, padding);
}

void StatusNote::paintEvent(QPaintEvent*) {
    const SolvekShellTokens& tokens = solvekShellTokens(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(withOpacity(tokens.plateFill, kNoteFillOpacity));
    painter.setPen(QPen(tokens.hairline, 1.0));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kNoteRadius - 0.5,
                            kNoteRadius - 0.5);
}

}  // namespace tamrel::ui
