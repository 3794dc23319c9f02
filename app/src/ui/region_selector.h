#pragma once

// The server region selector of the signed-in card: a bordered box with a globe, the caption
// "Server region" and the selected region's label. With two or more regions and enabled it
// opens a menu of the regions under itself; with none it shows "Loading…" instead. Where a
// region's latency is known, the box (for the selected one) and the menu show it at the right,
// coloured by how good it is; a region that did not answer shows "—" and can still be chosen.

#include <QList>
#include <QMap>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "models/account_session.h"
#include "services/region_latency_probe.h"

namespace tamrel::ui {

class RegionSelector : public QWidget {
    Q_OBJECT
public:
    using OnChosen = std::function<void(const QString& regionId)>;
    // Told when the menu opens (true) and when it has gone (false), once each.
    using OnListShown = std::function<void(bool shown)>;

    explicit RegionSelector(OnChosen onChosen, QWidget* parent = nullptr);
    // Reports an open menu as gone.
    ~RegionSelector() override;

    void setOnListShown(OnListShown onListShown) { onListShown_ = std::move(onListShown); }
    // The latest latency of each region, by id; an open menu follows at once.
    void setLatencies(const QMap<QString, RegionLatency>& latencies);

    void setInputs(const QList<VpnServerOption>& regions, const QString& selectedId, bool enabled,
                   bool compact);

    // The region shown as selected: the first whose id matches exactly, else the first of the
    // list; none for an empty list.
    static std::optional<VpnServerOption> selectedRegion(const QList<VpnServerOption>& regions,
                                                         const QString& selectedId);

    // Whether a click (or Space, Enter, Down) opens the menu.
    bool isInteractive() const;
    // The label shown as the value: the selected region's label, or "Loading…".
    QString valueText() const;
    bool showsUnfoldIcon() const { return isInteractive(); }
    // Opens the menu under the box when interactive; returns it (it deletes itself on close).
    QMenu* openMenu();
    QMenu* menu() const { return menu_; }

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
    // The menu item's text ("label<TAB>42 ms" once measured) and its latency's colour.
    void showLatencyOn(QAction* action) const;
    std::optional<RegionLatency> latencyOf(const QString& regionId) const;

    OnChosen onChosen_;
    OnListShown onListShown_;
    QMap<QString, RegionLatency> latencies_;
    QList<VpnServerOption> regions_;
    QString selectedId_;
    bool enabled_ = false;
    bool compact_ = false;
    bool hovered_ = false;
    QPointer<QMenu> menu_;
};

}  // namespace tamrel::ui
