#pragma once

// The card surface of the main screen.

#include "solvek_glass_panel.h"

namespace tamrel::ui {

// The shell's glass panel, padded 18 on all sides, with rounder corners in the wide layout.
class GlassPanel : public SolvekGlassPanel {
    Q_OBJECT
public:
    static constexpr qreal kCompactRadius = 28;
    static constexpr qreal kWideRadius = 34;

    explicit GlassPanel(QWidget* child, bool compact, QWidget* parent = nullptr);
    void setCompact(bool compact);
};

}  // namespace tamrel::ui
