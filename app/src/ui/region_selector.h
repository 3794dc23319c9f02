#pragma once

// The server region selector of the signed-in card: a bordered box with a globe, the caption
// "Server region" and the selected region's label. With two or more regions and enabled it
// opens the list of the regions under itself; with none it shows "Loading…" instead. Where a
// region's latency is known, the box (for the selected one) and the list show it at the right,
// coloured by how good it is; a region that did not answer shows "—" and can still be chosen.
// The list draws only the rows on screen, and a latency result redraws only its own row.

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "models/account_session.h"
#include "services/region_latency_probe.h"
#include "ui/region_list_model.h"
#include "ui/region_list_popup.h"

namespace tamrel::ui {

class RegionSelector : public QWidget {
    Q_OBJECT
public:
    using OnChosen = std::function<void(const QString& regionId)>;
    // Told when the list opens (true) and when it has gone (false), once each.
    using OnListShown = std::function<void(bool shown)>;
    // Told which regions the open list has on screen, before it is told the list opened and
    // again as it scrolls.
    using OnRegionsInView = RegionListPopup::OnRegionsInView;

    explicit RegionSelector(OnChosen onChosen, QWidget* parent = nullptr);
    // Reports an open list as gone.
    ~RegionSelector() override;

    void setOnListShown(OnListShown onListShown) { onListShown_ = std::move(onListShown); }
    void setOnRegionsInView(OnRegionsInView onRegionsInView) {
        onRegionsInView_ = std::move(onRegionsInView);
    }
    // The latencies measured so far, by region id: for a selector that starts showing.
    void setLatencies(const QMap<QString, RegionLatency>& latencies);
    // One more result; an open list redraws that region's row.
    void setLatency(const QString& regionId, RegionLatency latency);

    void setInputs(const QList<VpnServerOption>& regions, const QString& selectedId, bool enabled,
                   bool compact);

    // Whether a click (or Space, Enter, Down) opens the list.
    bool isInteractive() const;
    // The label shown as the value: the selected region's label, or "Loading…".
    QString valueText() const;
    bool showsUnfoldIcon() const { return isInteractive(); }
    // Opens the list under the box when interactive; returns it (it deletes itself on close).
    RegionListPopup* openList();
    RegionListPopup* list() const { return list_; }
    const RegionListModel& model() const { return model_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void refresh();
    // The region shown in the box, if any.
    const VpnServerOption* shownRegion() const;

    OnChosen onChosen_;
    OnListShown onListShown_;
    OnRegionsInView onRegionsInView_;
    RegionListModel model_;
    bool enabled_ = false;
    bool compact_ = false;
    bool hovered_ = false;
    QPointer<RegionListPopup> list_;
};

}  // namespace tamrel::ui
