#pragma once

// The card shown while a user is signed in: status note, region selector, the main button
// (Connect, Disconnect, or Cancel connecting while the host waits for the core), while connected
// the VPN server's answer to the check and the version of the Xray core in use, and the account
// buttons ("Password", "Sign out" and, for administrators, "Manage users").

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "models/account_session.h"
#include "ui/widgets/glass_panel.h"

class QLabel;
class QPushButton;

namespace tamrel::ui {

class RegionSelector;
class StatusNote;

class SignedInCard : public GlassPanel {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const QString& regionId)> regionChosen;
        // The region list opened (true) or went (false).
        std::function<void(bool shown)> regionListShown;
        // The regions the open list has on screen, as it opens and as it scrolls.
        std::function<void(const QStringList& regionIds)> regionsInView;
        std::function<void()> connect;
        std::function<void()> disconnect;
        std::function<void()> password;
        std::function<void()> signOut;
        std::function<void()> manageUsers;
    };

    struct Inputs {
        bool busy = false;
        bool running = false;
        // A connect waits for the core to start: the main button reads "Cancel connecting" and
        // ends it.
        bool startWaiting = false;
        // The version of the core of the last launch, shown while the tunnel runs.
        std::optional<QString> xrayVersion{};
        // "VPN server answered in … ms" while running, once the check answered; empty otherwise.
        QString serverAnswer{};
        QString status{};
        QList<VpnServerOption> regions{};
        QString selectedRegionId{};
        bool manageUsersOffered = false;
        bool compact = false;
    };

    SignedInCard(Actions actions, bool compact, QWidget* parent = nullptr);
    // Ends the selector first: an open region list reports its end through the actions, which
    // must still be there.
    ~SignedInCard() override;

    void setInputs(const Inputs& inputs);

    StatusNote* statusNote() const { return note_; }
    RegionSelector* regionSelector() const { return selector_; }
    QPushButton* mainButton() const { return main_; }
    // "Xray " + the version while connected with a known version; "" otherwise.
    QString shownXrayVersion() const;
    // The server's answer as shown beside the version; "" when none is.
    QString shownServerAnswer() const;
    QPushButton* passwordButton() const { return password_; }
    QPushButton* signOutButton() const { return signOut_; }
    QPushButton* manageUsersButton() const { return manageUsers_; }

private:
    void arrangeAccountButtons(bool compact);

    Actions actions_;
    bool offersDisconnect_ = false;
    std::optional<bool> compact_;
    StatusNote* note_;
    RegionSelector* selector_;
    QPushButton* main_;
    QWidget* tunnelFacts_;
    QLabel* serverAnswer_;
    QLabel* xrayVersion_;
    QWidget* accountRow_;
    QPushButton* password_;
    QPushButton* signOut_;
    QPushButton* manageUsers_;
};

}  // namespace tamrel::ui
