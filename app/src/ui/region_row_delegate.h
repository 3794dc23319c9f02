#pragma once

// Draws one row of the region list as the shell draws a menu item: a filled check circle in the
// primary colour for the selected region and an empty circle for the others, the label, and at
// the right the latency once measured, coloured by its grade. Every row is 48 pixels high.

#include <QStyledItemDelegate>

namespace tamrel::ui {

class RegionRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 48;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace tamrel::ui
