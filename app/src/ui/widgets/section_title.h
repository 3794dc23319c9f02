#pragma once

// A bold headline over a subtitle in the secondary text colour.

#include <QString>
#include <QWidget>

class QLabel;

namespace tamrel::ui {

class SectionTitle : public QWidget {
    Q_OBJECT
public:
    SectionTitle(const QString& title, const QString& subtitle, bool compact,
                 QWidget* parent = nullptr);
    void setCompact(bool compact);

private:
    QLabel* title_;
    QLabel* subtitle_;
};

}  // namespace tamrel::ui
