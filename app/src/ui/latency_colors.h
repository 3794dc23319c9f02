#pragma once

// The colour a region's latency is shown in, by its grade: the shell's success, warning and
// danger colours.

#include <QColor>

#include "solvek_shell_tokens.h"
#include "workbench/latency_texts.h"

namespace tamrel::ui {

QColor latencyColor(const SolvekShellTokens& tokens, LatencyGrade grade);

}  // namespace tamrel::ui
