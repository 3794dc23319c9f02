#pragma once

// The open list of regions under the selector: a popup window drawn as the shell's menus are,
// showing at most eight 48-pixel rows at a time of a list that may hold thousands; only the rows
// on screen are drawn. Hovering and the arrow keys pick a row (the first Down picks the first
// row, as in a menu); a click, Return, Enter or Space chooses it; Escape or a click elsewhere
// closes the list. It deletes itself once closed.

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>

class QListView;

namespace tamrel::ui {

class RegionListModel;

class RegionListPopup : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMostRowsShown = 8;
    // Scrolling tells the rows in view once it has stood still this long, not at every step.
    static constexpr std::chrono::milliseconds kScrollSettle{100};

    using OnChosen = std::function<void(const QString& regionId)>;
    // The ids of the rows on screen, top to bottom, whenever they change.
    using OnRegionsInView = std::function<void(const QStringList& regionIds)>;

    // A popup of `anchor`'s, which it opens under; `model` outlives it.
    RegionListPopup(RegionListModel& model, OnChosen onChosen, OnRegionsInView onRegionsInView,
                    QWidget* anchor);

    // Shows the list under the anchor (above it when the screen has no room below), at least
    // as wide as the anchor, with the selected row in view, and tells the rows in view.
    void open();
    // Chooses the region of `row`, as a click on it does, and closes the list.
    void choose(int row);

    QListView* view() const { return view_; }
    QStringList regionsInView() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void place();
    void tellRegionsInView();

    RegionListModel& model_;
    OnChosen onChosen_;
    OnRegionsInView onRegionsInView_;
    QPointer<QWidget> anchor_;
    QListView* view_;
    QTimer scrollSettle_;
    QStringList toldInView_;
};

}  // namespace tamrel::ui
