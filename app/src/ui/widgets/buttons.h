#pragma once

// Making the screens' push buttons, and enabling an action control without losing the focus.

#include <QString>

#include "solvek_icons.h"
#include "solvek_liquid_button_surface.h"

class QPushButton;
class QWidget;

namespace tamrel::ui {

// A push button of the given kind with an icon; its accessible name is its text.
QPushButton* makeButton(SolvekIconKind icon, const QString& text, SolvekLiquidButtonVariant variant,
                        QWidget* parent = nullptr);

// Enables or disables an action control. A focused control that is disabled would hand the
// focus to the next field with all its text selected, where the next keystroke replaces it;
// instead the focus is parked and comes back when the control is enabled again.
void setActionEnabled(QWidget* control, bool enabled);

// A control that stays disabled hands the focus it parked to `to`, once that is enabled.
void handOverParkedFocus(QWidget* from, QWidget* to);

}  // namespace tamrel::ui
