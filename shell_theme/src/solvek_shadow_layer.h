#pragma once

// A box's shadow drawn around the widget that casts it. Qt cuts every widget's painting off at
// its own rectangle, so a button or pill drawing its own shadow lost all that falls past its
// edges. The layer paints the shadow in the surroundings instead: a see-through widget stacked
// just below the caster, in the nearest ancestor with room for the whole shadow. It follows the
// caster's place and visibility, takes no input and adds nothing to any layout.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "solvek_liquid_button_surface.h"

namespace tamrel {

class SolvekShadowLayer : public QWidget {
    Q_OBJECT

public:
    // The caster's shadow as it should show now; none hides the layer.
    using ShadowSource = std::function<std::optional<SolvekBoxShadow>()>;

    // Gives caster a shadow under a box of its whole size with the given corner radius. A
    // caster has at most one layer; attaching again replaces how it is drawn.
    static SolvekShadowLayer* attach(QWidget* caster, qreal radius, ShadowSource source);
    static SolvekShadowLayer* of(const QWidget* caster);
    ~SolvekShadowLayer() override;

    QWidget* caster() const { return caster_; }
    std::optional<SolvekBoxShadow> shadow() const { return shadow_; }

    // Reads the shadow again and repaints when it changed.
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    SolvekShadowLayer(QWidget* caster, qreal radius, ShadowSource source);

    // Chooses the ancestor to paint in, the stacking and the geometry, and watches every widget
    // between the caster and that ancestor for moves.
    void place();
    QRect shadowRectIn(const QWidget* ancestor) const;

    QPointer<QWidget> caster_;
    qreal radius_;
    ShadowSource source_;
    std::optional<SolvekBoxShadow> shadow_;
    QList<QPointer<QWidget>> watched_;
};

}  // namespace tamrel
