#include "solvek_states.h"

namespace tamrel {

SolvekStates statesFromStyle(QStyle::State state, bool keyboardFocusOnly) {
    SolvekStates states;
    if (!state.testFlag(QStyle::State_Enabled)) {
        states |= SolvekState::disabled;
    }
    if (state.testFlag(QStyle::State_Sunken)) {
        states |= SolvekState::pressed;
    }
    if (state.testFlag(QStyle::State_MouseOver)) {
        states |= SolvekState::hovered;
    }
    if (state.testFlag(QStyle::State_HasFocus) &&
        (!keyboardFocusOnly || state.testFlag(QStyle::State_KeyboardFocusChange))) {
        states |= SolvekState::focused;
    }
    if (state.testFlag(QStyle::State_On) || state.testFlag(QStyle::State_Selected)) {
        states |= SolvekState::selected;
    }
    return states;
}

}  // namespace tamrel
