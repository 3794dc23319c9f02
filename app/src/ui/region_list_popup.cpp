/*
 * Shows the model's regions in a borderless popup, sized to whole rows and placed against its
 * anchor. The constructor sets the margins that place() later reads back; open() then places,
 * shows, scrolls and reports, in that order. A click or key ends in choose(), which closes the
 * window and passes the id to onChosen_. Scrolling and model resets start a single-shot timer,
 * whose timeout calls onRegionsInView_ if the ids on screen differ from toldInView_.
 */
#include "ui/region_list_popup.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOption>

#include "solvek_shell_style.h"
#include "solvek_shell_theme.h"
#include "ui/region_list_model.h"
#include "ui/region_row_delegate.h"

namespace tamrel::ui {

namespace {

// Made before any translator is installed: kept untranslated here, translated where shown.
const char* const kName = QT_TRANSLATE_NOOP("RegionListPopup", "Server region");
// The list's body starts this far below the box it opens from.
constexpr int kGap = 4;

// The keys a menu answers to beyond moving between rows.
class RegionListView : public QListView {
public:
    explicit RegionListView(std::function<void()> chooseCurrent, std::function<void()> close)
        : chooseCurrent_(std::move(chooseCurrent)), close_(std::move(close)) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Space:
                chooseCurrent_();
                event->accept();
                return;
            case Qt::Key_Escape:
                close_();
                event->accept();
                return;
            default:
                QListView::keyPressEvent(event);
        }
    }

private:
    std::function<void()> chooseCurrent_;
    std::function<void()> close_;
};

}  // namespace

RegionListPopup::RegionListPopup(RegionListModel& model, OnChosen onChosen,
                                 OnRegionsInView onRegionsInView, QWidget* anchor)
    : QWidget(anchor, Qt::Popup | Qt::FramelessWindowHint),
      model_(model),
      onChosen_(std::move(onChosen)),
      onRegionsInView_(std::move(onRegionsInView)),
      anchor_(anchor) {
    setObjectName(QStringLiteral("regionList"));
    setAccessibleName(QCoreApplication::translate("RegionListPopup", kName));
    setAttribute(Qt::WA_DeleteOnClose);
    // The rounded body and the shadow around it, as a menu's.
    setAttribute(Qt::WA_TranslucentBackground);

    // Both callbacks read view_ when a key is pressed, by which time it is assigned. With no
    // current row, row() is -1 and choose() does nothing.
    view_ =
        new RegionListView([this] { choose(view_->currentIndex().row()); }, [this] { close(); });
    view_->setAccessibleName(QCoreApplication::translate("RegionListPopup", kName));
    view_->setModel(&model_);
    view_->setItemDelegate(new RegionRowDelegate(view_));
    view_->setUniformItemSizes(true);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view_->verticalScrollBar()->setSingleStep(RegionRowDelegate::kRowHeight / 2);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without mouse tracking, entered would come only while a button is held, and hovering would
    // not move the highlight.
    view_->setMouseTracking(true);
    view_->setAutoFillBackground(false);
    view_->viewport()->setAutoFillBackground(false);
    // No row is picked until the pointer or a key picks one.
    view_->setCurrentIndex(QModelIndex());
    connect(view_, &QAbstractItemView::entered, view_,
            [this](const QModelIndex& index) { view_->setCurrentIndex(index); });
    connect(view_, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { choose(index.row()); });

    scrollSettle_.setSingleShot(true);
    scrollSettle_.setInterval(kScrollSettle);
    connect(&scrollSettle_, &QTimer::timeout, this, &RegionListPopup::tellRegionsInView);
    connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { scrollSettle_.start(); });
    // A delay of 0 still waits for the event loop, so the view can take in the new rows before
    // they are looked up.
    connect(&model_, &QAbstractItemModel::modelReset, this, [this] { scrollSettle_.start(0); });

    // The shell paints the body inside the contents margins and its shadow around it; the rows
    // keep the menu's padding from the body's rounded ends.
    setContentsMargins(solvekPopupMenuMargins(anchor));
    auto* layout = new QVBoxLayout(this);
    const int padding = static_cast<int>(solvekThemeOrDefault(anchor).popupMenu.verticalPadding);
    layout->setContentsMargins(0, padding, 0, padding);
    layout->addWidget(view_);
}

// The rows can be told only after show(), because regionsInView() gives an empty list while the
// window is hidden. Scrolling may start the timer, so it is stopped and the rows are told at once.
void RegionListPopup::open() {
    place();
    show();
    if (const auto selected = model_.selectedRow()) {
        view_->scrollTo(model_.index(*selected), QAbstractItemView::PositionAtCenter);
    }
    view_->setFocus(Qt::PopupFocusReason);
    scrollSettle_.stop();
    tellRegionsInView();
}

void RegionListPopup::place() {
    // The window is the body and the room its shadow takes around it.
    const QMargins shadow = contentsMargins();
    const QMargins padding = layout()->contentsMargins();
    const int rowHeight = RegionRowDelegate::kRowHeight;
    // An empty list still gets the height of one row: 0 rows give 48 pixels, 3 give 144, and 5000
    // give 8 * 48 = 384.
    const int wanted =
        std::clamp(static_cast<int>(model_.rowCount()), 1, kMostRowsShown) * rowHeight;
    const QRect box = anchor_ ? QRect(anchor_->mapToGlobal(QPoint(0, 0)), anchor_->size())
                              : QRect(pos(), QSize(280, 0));
    const QScreen* screen = anchor_ ? anchor_->screen() : this->screen();
    const QRect available = screen != nullptr ? screen->availableGeometry() : QRect();
    const int frame = padding.top() + padding.bottom();
    int rowsHeight = wanted;
    int top = box.bottom() + 1 + kGap;
    if (available.isValid()) {
        // The room for rows alone, with gap, padding and shadow taken off. With the screen ending
        // at 600, top at 204, frame 16 and a lower shadow of 20, below is 360; a list wanting 384
        // then opens upward only if above is more than 360.
        const int below = available.bottom() + 1 - top - frame - shadow.bottom();
        const int above = box.top() - kGap - available.top() - frame - shadow.top();
        // Below, unless the screen has less room there than the list wants and more above.
        const bool upward = below < wanted && above > below;
        // Rounded down to whole rows, so 360 gives 7 rows, or 336 pixels. One row stays even where
        // the room is smaller or negative.
        const int room = std::max(rowHeight, upward ? above : below);
        rowsHeight = std::min(wanted, room / rowHeight * rowHeight);
        if (upward) {
            top = box.top() - kGap - rowsHeight - frame;
        }
    }
    setGeometry(box.left() - shadow.left(), top - shadow.top(),
                box.width() + shadow.left() + shadow.right(),
                rowsHeight + frame + shadow.top() + shadow.bottom());
}

void RegionListPopup::choose(int row) {
    if (row < 0 || row >= model_.rowCount()) {
        return;
    }
    // Copied before close(), so the id does not depend on the model's rows afterwards. Qt deletes
    // the closed window later, from the event loop, so onChosen_ can still be called here.
    const QString id = model_.regions().at(row).id;
    close();
    if (onChosen_) {
        onChosen_(id);
    }
}

QStringList RegionListPopup::regionsInView() const {
    const int rows = model_.rowCount();
    if (rows == 0 || !isVisible()) {
        return {};
    }
    const QRect viewport = view_->viewport()->rect();
    const QModelIndex top = view_->indexAt(viewport.topLeft());
    const QModelIndex bottom = view_->indexAt(QPoint(0, viewport.bottom()));
    // Rows cut by an edge count too: 384 pixels scrolled by 24 cover rows 0 to 8. An invalid
    // bottom index means the rows end above the viewport's lower edge, so the last row is taken.
    const int first = top.isValid() ? top.row() : 0;
    const int last = bottom.isValid() ? bottom.row() : rows - 1;
    QStringList ids;
    ids.reserve(last - first + 1);
    for (int row = first; row <= last; ++row) {
        ids << model_.regions().at(row).id;
    }
    return ids;
}

void RegionListPopup::tellRegionsInView() {
    QStringList ids = regionsInView();
    if (ids == toldInView_) {
        return;
    }
    // Stored before the call, so that a callback leading back here with the same rows on screen is
    // not called again.
    toldInView_ = ids;
    if (onRegionsInView_) {
        onRegionsInView_(ids);
    }
}

void RegionListPopup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_PanelMenu, &option, &painter, this);
}

}  // namespace tamrel::ui
