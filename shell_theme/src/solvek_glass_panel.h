#pragma once

// A translucent panel: it blurs the page background behind it, lays a diagonal glass gradient
// with a hairline border over it, darkens its lower part with a soft inner shadow, shows its
// content inset by the padding and lays a faint sheen over everything. All of it is clipped to
// the rounded corners.

#include <QImage>
#include <QMarginsF>
#include <QPointer>
#include <QWidget>

#include "solvek_shell_tokens.h"

namespace tamrel {

class SolvekScaffoldBackground;

class SolvekGlassPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal kBackdropSigma = 12;

    explicit SolvekGlassPanel(QWidget* child = nullptr,
                              const QMarginsF& padding = QMarginsF(18, 18, 18, 18),
                              qreal borderRadius = 28, QWidget* parent = nullptr);

    void setChild(QWidget* child);
    QWidget* child() const { return child_; }
    QMarginsF padding() const { return padding_; }
    qreal borderRadius() const { return borderRadius_; }
    void setBorderRadius(qreal radius);

    // A panel laid on another glass panel, with nothing opaque between the two, can take the
    // outer body painted right beneath it as its backdrop: that body holds no detail finer than
    // the blur, so it shows the same. The panel then draws only its own layers over it, from a
    // picture shared by every such panel of its size and look, which moving the panel (a list's
    // rows while it scrolls) leaves as it is.
    void setLiesOnOuterGlass(bool lies);
    bool liesOnOuterGlass() const { return liesOnOuterGlass_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // A hidden panel (a page not shown) keeps no rendered body.
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    // What the cached picture was made for: a new size, place over the background, background
    // or token set makes a new one.
    struct CacheKey {
        QSize pixels;
        QPoint offset;
        qint64 backdrop = 0;
        SolvekShellTokens tokens;
        qreal radius = 0;
        bool operator==(const CacheKey&) const = default;
    };

    // What shows blurred behind the panel, and where the panel lies on it.
    struct Backdrop {
        const QImage* image = nullptr;
        QPoint offset;
    };

    // The nearest scaffold's blurred background or, for a panel nested in another, the outer
    // panel's body: the blurred background with the outer glass laid over it. That body holds
    // no detail finer than the blur, so it serves as its own blurred copy.
    Backdrop backdrop();
    // The body for the current size, place, backdrop and tokens, rendered when any changed.
    const QImage& currentBody();
    void renderBody(const CacheKey& key, const QImage* behind);
    // The nearest surface behind the panel is another glass panel (not the page background).
    bool hasOuterGlass() const;

    QWidget* child_ = nullptr;
    QMarginsF padding_;
    qreal borderRadius_;
    bool liesOnOuterGlass_ = false;
    QWidget* sheen_ = nullptr;
    CacheKey cacheKey_;
    QImage body_;
};

}  // namespace tamrel
