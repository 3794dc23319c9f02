#include "ui/widgets/section_title.h"

#include <QBoxLayout>
#include <QLabel>

#include "solvek_shell_tokens.h"
#include "ui/widgets/text_style.h"

namespace tamrel::ui {

SectionTitle::SectionTitle(const QString& title, const QString& subtitle, bool compact,
                           QWidget* parent)
    : QWidget(parent), title_(new QLabel(title, this)), subtitle_(new QLabel(subtitle, this)) {
    subtitle_->setWordWrap(true);
    title_->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(title_);
    layout->addWidget(subtitle_);
    setCompact(compact);
}

void SectionTitle::setCompact(bool compact) {
    const SolvekTextTheme& theme = textTheme(this);
    SolvekTextStyle headline =
        theme[compact ? SolvekTextRole::titleLarge : SolvekTextRole::headlineSmall];
    applyTextStyle(title_, headline.withWeight(700));
    applyTextStyle(subtitle_, theme[SolvekTextRole::bodyMedium], solvekShellTokens(this).textMuted);
}

}  // namespace tamrel::ui
