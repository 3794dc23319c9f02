#pragma once

// The server region selector of the signed-in card: a bordered box with a globe, the caption
// "Server region" and the selected region's label. With two or more regions and enabled it
// opens a menu of the regions under itself; with none it shows "Loading…" instead.

#include <QList>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "models/account_session.h"

namespace tamrel::ui {

class RegionSelector : public QWidget {
    Q_OBJECT
public:
    using OnChosen = std::function<void(const QString& regionId)>;

    explicit RegionSelector(OnChosen onChosen, QWidget* parent = nullptr);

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

    OnChosen onChosen_;
    QList<VpnServerOption> regions_;
    QString selectedId_;
    bool enabled_ = false;
    bool compact_ = false;
    bool hovered_ = false;
    QPointer<QMenu> menu_;
};

}  // namespace tamrel::ui
