#include "ui/widgets/buttons.h"

#include <QApplication>
#include <QPushButton>
#include <QWidget>

#include "solvek_shell_style.h"

namespace tamrel::ui {

QPushButton* makeButton(SolvekIconKind icon, const QString& text, SolvekLiquidButtonVariant variant,
                        QWidget* parent) {
    auto* button = new QPushButton(solvekIcon(icon), text, parent);
    setSolvekButtonVariant(button, variant);
    button->setAccessibleName(text);
    button->setAutoDefault(false);
    return button;
}

namespace {

constexpr char kParkedFocus[] = "tamrelParkedFocus";

}  // namespace

void setActionEnabled(QWidget* control, bool enabled) {
    if (!enabled && control->hasFocus()) {
        control->setProperty(kParkedFocus, true);
        control->clearFocus();
    }
    control->setEnabled(enabled);
    if (enabled && control->property(kParkedFocus).toBool()) {
        control->setProperty(kParkedFocus, false);
        if (QApplication::focusWidget() == nullptr && control->isVisible()) {
            control->setFocus(Qt::OtherFocusReason);
        }
    }
}

void handOverParkedFocus(QWidget* from, QWidget* to) {
    if (from->isEnabled() || !from->property(kParkedFocus).toBool() || !to->isEnabled()) {
        return;
    }
    from->setProperty(kParkedFocus, false);
    if (QApplication::focusWidget() == nullptr && to->isVisible()) {
        to->setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace tamrel::ui
