#pragma once

// A single-line text input with the theme's input look and a floating label. The label rests
// inside the empty field and floats into the top border once the field has focus or text.

#include <QWidget>

#include "solvek_input_decoration.h"
#include "solvek_paint_cache.h"

class QLineEdit;

namespace tamrel {

class SolvekTextField : public QWidget {
    Q_OBJECT

public:
    explicit SolvekTextField(SolvekInputDecoration decoration = {}, QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return edit_; }
    QString text() const;
    void setText(const QString& text);

    // A masked field shows every character as "•".
    void setMasked(bool masked);
    bool isMasked() const;

    const SolvekInputDecoration& decoration() const { return decoration_; }
    void setDecoration(SolvekInputDecoration decoration);

    bool isLabelFloating() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // The states the field is drawn in.
    virtual SolvekStates currentStates() const;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    SolvekInputDecoration decoration_;
    QLineEdit* edit_;
    SolvekCachedPicture picture_;
};

}  // namespace tamrel
