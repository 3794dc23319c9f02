#include "ui/widgets/text_style.h"

#include <QLabel>
#include <QPalette>

#include "solvek_shell_theme.h"

namespace tamrel::ui {

const SolvekTextTheme& textTheme(const QWidget* context) {
    return solvekThemeOrDefault(context).textTheme;
}

void applyTextStyle(QLabel* label, const SolvekTextStyle& style, const QColor& color) {
    label->setFont(style.font());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color.isValid() ? color : style.color);
    label->setPalette(palette);
}

QLabel* styledLabel(const QString& text, SolvekTextRole role, const QColor& color,
                    QWidget* parent) {
    auto* label = new QLabel(text, parent);
    applyTextStyle(label, textTheme(parent)[role], color);
    return label;
}

}  // namespace tamrel::ui
