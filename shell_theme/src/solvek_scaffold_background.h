#pragma once

// The page background: a dark diagonal gradient with two soft radial light spots, behind the
// page content (the child), which fills the whole area. It renders itself once per size into an
// image at reduced resolution and keeps a blurred copy for the glass panels above it.

#include <QImage>
#include <QWidget>

#include "solvek_shell_tokens.h"

namespace tamrel {

// Paints the background (gradient and light spots) into rect.
void paintScaffoldBackground(QPainter& painter, const QRectF& rect,
                             const SolvekShellTokens& tokens);

class SolvekScaffoldBackground : public QWidget {
    Q_OBJECT

public:
    explicit SolvekScaffoldBackground(QWidget* child = nullptr, QWidget* parent = nullptr);

    // Replaces the content; the previous child is deleted.
    void setChild(QWidget* child);
    QWidget* child() const { return child_; }

    // The background at the widget's size, and the same blurred with the given deviation in
    // logical pixels. Both are rebuilt only when the size, the ratio or the tokens change. Both
    // are kept at reduced resolution (their pixel ratio says how much): they hold no fine
    // detail, and are drawn and sampled smoothly.
    const QImage& backgroundImage();
    const QImage& blurredBackground(qreal sigma);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Cache {
        QSize pixels;
        SolvekShellTokens tokens;
        QImage background;
        QImage blurred;
        qreal blurredSigma = 0;
    };

    QWidget* child_ = nullptr;
    Cache cache_;
};

}  // namespace tamrel
