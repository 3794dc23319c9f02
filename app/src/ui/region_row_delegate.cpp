/*
 * Paints a row from its two ends inwards: the mark at the leading end, the latency at the trailing
 * one, and the label in what is left between. What it shows of a region comes through the model's
 * roles, so it keeps no state between rows.
 */
#include "ui/region_row_delegate.h"

#include <QFontMetricsF>
#include <QPainter>

#include "solvek_colors.h"
#include "solvek_icons.h"
#include "solvek_shell_theme.h"
#include "solvek_shell_tokens.h"
#include "ui/latency_colors.h"
#include "ui/region_list_model.h"
#include "workbench/latency_texts.h"

namespace tamrel::ui {

namespace {

// As the shell's menu items.
constexpr qreal kPadding = 12;
constexpr qreal kIconSize = 24;
constexpr qreal kTrailingGap = 24;
constexpr qreal kHighlightOpacity = 0.08;

}  // namespace

void RegionRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const SolvekThemeData& theme = solvekThemeOrDefault(option.widget);
    const SolvekShellTokens& tokens = solvekShellTokens(option.widget);
    const SolvekTextStyle& item = theme.popupMenu.itemStyle;
    const QRectF rect = option.rect;
    painter->save();
    // This is the view's current row, under the pointer or reached by the arrow keys; the selected
    // region is told by SelectedRole below.
    if (option.state.testFlag(QStyle::State_Selected)) {
        painter->fillRect(rect, withOpacity(item.color, kHighlightOpacity));
    }
    painter->setRenderHint(QPainter::Antialiasing);
    // Laid out left to right, then mirrored in a right-to-left language: the mark leads.
    const auto visual = [&option](const QRectF& logical) {
        // In a row 300 wide starting at 0, the mark's 12 to 36 becomes 264 to 288 when read right
        // to left.
        return QRectF(QStyle::visualRect(option.direction, option.rect, logical.toAlignedRect()));
    };
    qreal x = rect.left() + kPadding;
    const bool selected = index.data(RegionListModel::SelectedRole).toBool();
    paintSolvekIcon(*painter,
                    visual(QRectF(x, rect.center().y() - kIconSize / 2, kIconSize, kIconSize)),
                    selected ? SolvekIconKind::checkCircle : SolvekIconKind::emptyCircle,
                    selected ? theme.colorScheme.primary : QColor::fromRgba(kSolvekIconColor));
    x += kIconSize + kPadding;

    const QFont font = item.font();
    const QFontMetricsF metrics(font);
    painter->setFont(font);
    qreal right = rect.right() - kPadding;
    const QVariant latency = index.data(RegionListModel::LatencyTextRole);
    // Both latency roles are absent until a result is in, so the grade is read only here. Without
    // one, the label takes this room too.
    if (latency.isValid()) {
        const QString text = latency.toString();
        const auto grade =
            static_cast<LatencyGrade>(index.data(RegionListModel::LatencyGradeRole).toInt());
        const qreal width = metrics.horizontalAdvance(text);
        painter->setPen(latencyColor(tokens, grade));
        painter->drawText(visual(QRectF(right - width, rect.top(), width + 1, rect.height())),
                          Qt::AlignRight | Qt::AlignVCenter, text);
        right -= width + kTrailingGap;
    }
    painter->setPen(item.color);
    // With a row 280 wide and a latency 40 wide, the label runs from 48 to 280 - 12 - 40 - 24 =
    // 204. In a very narrow row the width stops at 0 instead of going negative.
    const QRectF label =
        visual(QRectF(x, rect.top(), std::max<qreal>(0, right - x), rect.height()));
    painter->drawText(
        label, Qt::AlignLeft | Qt::AlignVCenter,
        metrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, label.width()));
    painter->restore();
}

// The popup's uniform item sizes, and its window height counted in rows, rely on this height being
// the same for every row.
QSize RegionRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), kRowHeight);
}

}  // namespace tamrel::ui
