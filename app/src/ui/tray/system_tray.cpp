#include "ui/tray/system_tray.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QEvent>
#include <QTimer>
#include <algorithm>

#include "ui/start_operation.h"
#include "ui/tray/tray_icons.h"

namespace tamrel::ui {

namespace {

// Made before any translator is installed: kept untranslated here, translated where shown.
//: Tray submenu listing the regions
const char* const kRegions = QT_TRANSLATE_NOOP("SystemTray", "Server region");
//: Tray menu entry: opens the window's full region list
const char* const kAllRegions = QT_TRANSLATE_NOOP("SystemTray", "All regions…");
const char* const kShow = QT_TRANSLATE_NOOP("SystemTray", "Show Tamrel");
//: Tray menu entry: ends the program
const char* const kQuit = QT_TRANSLATE_NOOP("SystemTray", "Quit");
constexpr int kBalloonMilliseconds = 10000;

// Same entries in the same order: only their texts or checks may differ.
bool sameEntries(const QList<TrayRegionItem>& a, const QList<TrayRegionItem>& b) {
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(),
        [](const TrayRegionItem& x, const TrayRegionItem& y) { return x.id == y.id; });
}

}  // namespace

bool SystemTray::isAvailable() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

SystemTray::SystemTray(VpnWorkbenchState& controller, QWidget* window, QObject* parent,
                       std::chrono::milliseconds regionMenuOpenLimit)
    : QObject(parent), controller_(&controller), window_(window), menu_(std::make_unique<QMenu>()) {
    setObjectName(QStringLiteral("systemTray"));
    menu_->installEventFilter(this);

    //: Tray menu entry: starts the tunnel
    tunnelAction_ = menu_->addAction(tr("Connect"));
    QObject::connect(tunnelAction_, &QAction::triggered, this, [this] {
        if (!controller_)
            return;
        startOperation(view_.offersDisconnect ? controller_->disconnect() : controller_->connect(),
                       this);
    });
    tunnelCheckNote_ = menu_->addAction(QString());
    tunnelCheckNote_->setEnabled(false);
    tunnelCheckNote_->setVisible(false);
    regionMenu_ = menu_->addMenu(QCoreApplication::translate("SystemTray", kRegions));
    // An open region list is measured, as the window's is. The whole menu closing closes it too:
    // a host may report only that.
    regionMenuOpenLimit_.setSingleShot(true);
    regionMenuOpenLimit_.setInterval(regionMenuOpenLimit);
    QObject::connect(&regionMenuOpenLimit_, &QTimer::timeout, this, &SystemTray::regionMenuGone);
    QObject::connect(regionMenu_, &QMenu::aboutToShow, this, &SystemTray::regionMenuShown);
    QObject::connect(regionMenu_, &QMenu::aboutToHide, this, &SystemTray::regionMenuGone);
    QObject::connect(menu_.get(), &QMenu::aboutToHide, this, &SystemTray::regionMenuGone);
    menu_->addSeparator();
    showAction_ = menu_->addAction(QCoreApplication::translate("SystemTray", kShow));
    QObject::connect(showAction_, &QAction::triggered, this, &SystemTray::bringWindowToFront);
    quitAction_ = menu_->addAction(QCoreApplication::translate("SystemTray", kQuit));
    QObject::connect(quitAction_, &QAction::triggered, this, [this] {
        // Closed once the menu's own handling is over: the close tears down the
        // application, this tray with it.
        if (window_)
            QTimer::singleShot(0, window_, [window = window_] { window->close(); });
    });

    QObject::connect(
        &icon_, &QSystemTrayIcon::activated, this,
        [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
                bringWindowToFront();
            }
        });
    QObject::connect(&controller, &VpnWorkbenchState::stateChanged, this, &SystemTray::refresh);
    // A result may be for a region the menu lists; the menu lists few, so it is cheap to redo.
    QObject::connect(&controller, &VpnWorkbenchState::regionLatencyMeasured, this,
                     &SystemTray::refresh);

    icon_.setContextMenu(menu_.get());
    refresh();
    icon_.show();
}

SystemTray::~SystemTray() {
    regionMenuGone();
}

void SystemTray::setRegionNote(const QString& regionId, const QString& note) {
    if (note.isEmpty())
        notes_.remove(regionId);
    else
        notes_.insert(regionId, note);
    refresh();
}

void SystemTray::regionMenuShown() {
    regionMenuOpenLimit_.start();
    if (regionMenuOpen_ || !controller_)
        return;
    regionMenuOpen_ = true;
    QStringList listed;
    for (const TrayRegionItem& item : std::as_const(shownRegions_))
        listed << item.id;
    controller_->regionsInView(listed);
    controller_->regionListShown();
}

void SystemTray::regionMenuGone() {
    regionMenuOpenLimit_.stop();
    if (!regionMenuOpen_)
        return;
    regionMenuOpen_ = false;
    if (controller_)
        controller_->regionListHidden();
}

void SystemTray::showBalloon(const DesktopNotice& notice) {
    icon_.showMessage(notice.title, notice.body, QSystemTrayIcon::Information,
                      kBalloonMilliseconds);
}

bool SystemTray::eventFilter(QObject* watched, QEvent* event) {
    // The menu hears of a new language as every widget does; the tray has no event of its own.
    if (watched == menu_.get() && event->type() == QEvent::LanguageChange) {
        regionMenu_->setTitle(QCoreApplication::translate("SystemTray", kRegions));
        showAction_->setText(QCoreApplication::translate("SystemTray", kShow));
        quitAction_->setText(QCoreApplication::translate("SystemTray", kQuit));
        // Built again with the new words.
        shownRegions_.clear();
        shownMoreRegions_ = false;
        refresh();
    }
    return QObject::eventFilter(watched, event);
}

void SystemTray::refresh() {
    if (!controller_)
        return;
    view_ = trayViewOf(controller_->state(), notes_);
    if (shownStatus_ != view_.status) {
        icon_.setIcon(trayIcon(view_.status));
        shownStatus_ = view_.status;
    }
    if (icon_.toolTip() != view_.toolTip)
        icon_.setToolTip(view_.toolTip);
    tunnelAction_->setText(view_.tunnelActionText);
    tunnelAction_->setEnabled(view_.tunnelActionEnabled);
    tunnelCheckNote_->setText(view_.tunnelCheckNote);
    tunnelCheckNote_->setVisible(!view_.tunnelCheckNote.isEmpty());
    showRegions();
}

void SystemTray::showRegions() {
    if (view_.regions == shownRegions_ && view_.moreRegions == shownMoreRegions_) {
        // Nothing to change in the entries.
    } else if (sameEntries(view_.regions, shownRegions_) &&
               view_.moreRegions == shownMoreRegions_) {
        // New latencies or another choice: the entries change in place, so a host showing the
        // menu is told of changed entries rather than of a new menu.
        const QList<QAction*> actions = regionMenu_->actions();
        for (qsizetype i = 0; i < view_.regions.size(); ++i) {
            actions[i]->setText(view_.regions[i].text);
            actions[i]->setChecked(view_.regions[i].selected);
        }
    } else {
        regionMenu_->clear();
        auto* group = new QActionGroup(regionMenu_);
        group->setExclusive(true);
        for (const TrayRegionItem& item : view_.regions) {
            QAction* action = regionMenu_->addAction(item.text);
            action->setCheckable(true);
            action->setChecked(item.selected);
            group->addAction(action);
            QObject::connect(action, &QAction::triggered, this, [this, id = item.id] {
                if (controller_)
                    startOperation(controller_->changeRegion(id), this);
            });
        }
        if (view_.moreRegions) {
            regionMenu_->addSeparator();
            QObject::connect(
                regionMenu_->addAction(QCoreApplication::translate("SystemTray", kAllRegions)),
                &QAction::triggered, this, &SystemTray::openAllRegions);
        }
    }
    shownRegions_ = view_.regions;
    shownMoreRegions_ = view_.moreRegions;
    regionMenu_->menuAction()->setEnabled(!view_.regions.isEmpty());
    for (QAction* action : regionMenu_->actions())
        action->setEnabled(view_.regionsEnabled);
}

void SystemTray::openAllRegions() {
    bringWindowToFront();
    // Once the tray's menu has gone: a list opened while it closes would close with it.
    QTimer::singleShot(0, this, [this] {
        if (openRegionList_)
            openRegionList_();
    });
}

void SystemTray::bringWindowToFront() {
    QWidget* window = window_;
    if (window == nullptr)
        return;
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace tamrel::ui
