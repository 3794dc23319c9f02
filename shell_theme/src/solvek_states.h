#pragma once

// The interaction states a control can be in. Every state-dependent look tests them in the
// order its table gives and takes the first one present.

#include <QFlags>
#include <QStyle>

class QStyleOption;

namespace tamrel {

enum class SolvekState {
    disabled = 0x01,
    pressed = 0x02,
    hovered = 0x04,
    focused = 0x08,
    selected = 0x10,
};
Q_DECLARE_FLAGS(SolvekStates, SolvekState)
Q_DECLARE_OPERATORS_FOR_FLAGS(SolvekStates)

// Reads the states from a Qt style state. A control counts as focused only when the focus came
// from the keyboard; a click gives focus too, and showing it would look like a stuck hover.
// Text inputs pass keyboardFocusOnly = false: their focus matters however it came.
SolvekStates statesFromStyle(QStyle::State state, bool keyboardFocusOnly = true);

}  // namespace tamrel
