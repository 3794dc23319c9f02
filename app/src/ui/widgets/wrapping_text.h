#pragma once

// Text that wraps over as many lines as it needs, at word boundaries where it can and anywhere
// inside a word too long for one line (a long e-mail address). It is laid out once for each
// width: size queries at the widths a layout tries and every paint reuse what was laid out.

#include <QColor>
#include <QHash>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "solvek_text_theme.h"

class QTextLayout;

namespace tamrel::ui {

class WrappingText : public QWidget {
    Q_OBJECT
public:
    explicit WrappingText(QWidget* parent = nullptr);
    ~WrappingText() override;

    void setText(const QString& text);
    const QString& text() const { return text_; }
    void setStyle(const SolvekTextStyle& style, const QColor& color);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // How many times the text has been laid out since it or its font last changed.
    int layoutCount() const { return layoutCount_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The text laid out at `width`, from the one kept when it was laid out at that width last.
    const QTextLayout& laidOutAt(int width) const;
    // What was laid out no longer holds: the text or the font changed.
    void forgetLayout();

    QString text_;
    QColor color_;
    mutable std::unique_ptr<QTextLayout> layout_;
    mutable int layoutWidth_ = -1;
    // The height at each width asked for since the last change (a handful: the widths a layout
    // tries and the window's widths).
    mutable QHash<int, int> heights_;
    mutable std::optional<int> naturalWidth_;
    mutable int layoutCount_ = 0;
};

}  // namespace tamrel::ui
