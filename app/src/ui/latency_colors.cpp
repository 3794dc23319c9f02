#include "ui/latency_colors.h"

namespace tamrel::ui {

QColor latencyColor(const SolvekShellTokens& tokens, LatencyGrade grade) {
    switch (grade) {
        case LatencyGrade::good:
            return tokens.success;
        case LatencyGrade::fair:
            return tokens.warning;
        case LatencyGrade::poor:
            break;
    }
    return tokens.danger;
}

}  // namespace tamrel::ui
