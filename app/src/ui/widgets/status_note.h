#pragma once

// An information icon followed by a text that wraps over as many lines as it needs, in a
// rounded, bordered box.

#include <QString>
#include <QWidget>

class QLabel;

namespace tamrel::ui {

class WrappingText;

class StatusNote : public QWidget {
    Q_OBJECT
public:
    explicit StatusNote(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;
    void setCompact(bool compact);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* icon_;
    WrappingText* label_;
};

}  // namespace tamrel::ui
