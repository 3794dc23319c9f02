#pragma once

// The one circular spinner of the screens: the short arc that turns in the window bar and the
// loading panel, and the raised one that comes down while a list is pulled and turns while it
// refreshes.

#include <QWidget>

class QTimer;

namespace tamrel::ui {

enum class SpinnerLook {
    // A short arc in the text colour over a faint full ring, drawn straight on the surface.
    onSurface,
    // A long arc in the theme's primary colour on a disc of the canvas colour with a faint rim,
    // to float over content.
    raisedDisc,
};

// While spinning (as it starts) the arc turns, only while the spinner is shown. Otherwise it
// stands still and shows the progress: an arc growing clockwise from the top, to the look's full
// arc at 1.
class ProgressSpinner : public QWidget {
    Q_OBJECT
public:
    explicit ProgressSpinner(int diameter, SpinnerLook look = SpinnerLook::onSurface,
                             QWidget* parent = nullptr);

    void setSpinning(bool spinning);
    bool isSpinning() const { return spinning_; }
    // How much of the arc a standing spinner shows, 0 to 1.
    void setProgress(qreal progress);
    qreal progress() const { return progress_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int diameter_;
    SpinnerLook look_;
    bool spinning_ = true;
    qreal progress_ = 0;
    int angle_ = 0;
    QTimer* timer_;
};

}  // namespace tamrel::ui
