#pragma once

// The theme's text styles on labels.

#include <QColor>
#include <QString>

#include "solvek_text_theme.h"

class QLabel;
class QWidget;

namespace tamrel::ui {

// The text styles of the theme the widget lives under.
const SolvekTextTheme& textTheme(const QWidget* context);

// Gives the label the font and colour of a text style (the style's own colour unless told).
void applyTextStyle(QLabel* label, const SolvekTextStyle& style, const QColor& color = {});
// A label in one of the theme's text roles.
QLabel* styledLabel(const QString& text, SolvekTextRole role, const QColor& color = {},
                    QWidget* parent = nullptr);

}  // namespace tamrel::ui
