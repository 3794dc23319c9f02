#include "ui/settings/settings_row.h"

#include <QBoxLayout>
#include <QLabel>

#include "solvek_shell_tokens.h"
#include "ui/widgets/text_style.h"
#include "ui/widgets/wrapping_text.h"

namespace tamrel::ui {

namespace {

constexpr qreal kRowRadius = 22;
constexpr int kRowPadding = 16;

}  // namespace

SettingsRow::SettingsRow(const QString& title, const QString& description, QWidget* parent)
    : SolvekGlassPanel(new QWidget, QMarginsF(kRowPadding, kRowPadding, kRowPadding, kRowPadding),
                       kRowRadius, parent),
      title_(new QLabel(title)),
      description_(new WrappingText),
      body_(new QVBoxLayout) {
    setAccessibleName(title);
    const SolvekTextTheme& text = textTheme(this);
    const SolvekShellTokens& tokens = solvekShellTokens(this);
    applyTextStyle(title_, text[SolvekTextRole::titleMedium].withWeight(700), tokens.textPrimary);
    description_->setStyle(text[SolvekTextRole::bodySmall], tokens.textMuted);
    description_->setText(description);
    description_->setAccessibleName(description);

    body_->setContentsMargins(0, 6, 0, 0);
    body_->setSpacing(8);
    auto* column = new QVBoxLayout(child());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(title_);
    column->addWidget(description_);
    column->addLayout(body_);
}

QString SettingsRow::title() const {
    return title_->text();
}

void SettingsRow::showNote(WrappingText* note, const QString& text, bool problem) {
    const SolvekShellTokens& tokens = solvekShellTokens(this);
    note->setStyle(textTheme(this)[SolvekTextRole::bodySmall],
                   problem ? tokens.danger : tokens.textMuted);
    note->setText(text);
    note->setAccessibleName(text);
    note->setVisible(!text.isEmpty());
}

}  // namespace tamrel::ui
