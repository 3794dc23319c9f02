#pragma once

// Text that wraps over as many lines as it needs, at word boundaries where it can and anywhere
// inside a word too long for one line (a long e-mail address).

#include <QColor>
#include <QString>
#include <QWidget>

#include "solvek_text_theme.h"

class QTextLayout;

namespace tamrel::ui {

class WrappingText : public QWidget {
    Q_OBJECT
public:
    explicit WrappingText(QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }
    void setStyle(const SolvekTextStyle& style, const QColor& color);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Lays the text out at the width and returns its height.
    qreal lay(QTextLayout& layout, qreal width) const;

    QString text_;
    QColor color_;
};

}  // namespace tamrel::ui
