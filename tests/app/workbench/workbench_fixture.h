#pragma once

// A workbench controller on fake services, with sample accounts and regions.

#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "support/fake_services.h"
#include "support/run_task.h"
#include "workbench/vpn_workbench_state.h"

namespace tamrel::test {

inline VpnServerOption sampleRegion(const QString& id) {
    VpnServerOption region;
    region.id = id;
    region.label = "Region " + id;
    region.address = id + ".vpn.example";
    region.port = 443;
    region.password = "key-" + id;
    region.shortId = "short-" + id;
    region.serverName = "sni-" + id + ".example";
    region.security = "reality";
    return region;
}

inline AccountUser sampleUser(const QString& email, const QString& role) {
    AccountUser user;
    user.id = 7;
    user.email = email;
    user.role = role;
    user.isActive = true;
    return user;
}

inline AccountSession sampleSession(const QString& email, const QString& role,
                                    QList<VpnServerOption> servers) {
    AccountSession session;
    session.token = "token-" + email;
    session.user = sampleUser(email, role);
    session.vpnAccess.uuid = "uuid-" + email;
    session.vpnAccess.servers = std::move(servers);
    return session;
}

inline std::exception_ptr accountError(int status, const QString& code, const QString& message) {
    return std::make_exception_ptr(AccountApiException(status, code, message));
}

class WorkbenchFixture : public ::testing::Test, public FakeServices {
public:
    std::unique_ptr<VpnWorkbenchState> workbench;

    VpnWorkbenchState& make() {
        workbench = std::make_unique<VpnWorkbenchState>(services(), dialogs, defaultDraft());
        return *workbench;
    }

    // Creates the controller, runs its start-up and waits until loading has ended and the
    // first forced status query has answered.
    VpnWorkbenchState& start() {
        make().initState();
        settle();
        return *workbench;
    }

    // Lets every queued continuation run.
    static void settle() {
        for (int i = 0; i < 5; ++i)
            QTest::qWait(1);
    }

    const WorkbenchState& state() const { return workbench->state(); }

    // What an earlier run left for a signed-in account: its session with `regions` and a
    // settings record on the last of them, with the service answering for the same account.
    void storeSignedIn(const QString& email, const QString& role, QList<VpnServerOption> regions) {
        const VpnServerOption selected = regions.last();
        sessions.stored = sampleSession(email, role, std::move(regions));
        settings.stored = VpnDraft(kWorkbenchDefaults)
                              .applyAccessProfile(sessions.stored->vpnAccess, selected)
                              .copyWith({.selectedRegionId = selected.id});
        api.user = sessions.stored->user;
        api.profile = sessions.stored->vpnAccess;
    }
};

}  // namespace tamrel::test
