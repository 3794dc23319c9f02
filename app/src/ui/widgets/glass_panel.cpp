#include "ui/widgets/glass_panel.h"

namespace tamrel::ui {

GlassPanel::GlassPanel(QWidget* child, bool compact, QWidget* parent)
    : SolvekGlassPanel(child, QMarginsF(18, 18, 18, 18), compact ? kCompactRadius : kWideRadius,
                       parent) {}

void GlassPanel::setCompact(bool compact) {
    setBorderRadius(compact ? kCompactRadius : kWideRadius);
}

}  // namespace tamrel::ui
