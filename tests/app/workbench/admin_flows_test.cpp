// The administration flows of the workbench controller.

#include <gtest/gtest.h>

#include "app/workbench/workbench_fixture.h"
#include "workbench/vpn_workbench_state.h"

namespace tamrel::test {
namespace {

class AdminFlowTest : public WorkbenchFixture {
public:
    QStringList messages;
    AccountUser bob = [] {
        auto user = sampleUser("bob@example.com", "user");
        user.id = 42;
        return user;
    }();

    void startAs(const QString& role) {
        sessions.stored = sampleSession("root@example.com", role, {sampleRegion("a")});
        api.user = sessions.stored->user;
        api.profile = sessions.stored->vpnAccess;
        api.users = {sessions.stored->user, bob};
        start();
        QObject::connect(workbench.get(), &VpnWorkbenchState::messageShown,
                         [this](const QString& text) { messages << text; });
        journal.calls.clear();
    }
};

TEST_F(AdminFlowTest, NonAdministratorsGetNothing) {
    startAs("user");
    dialogs.createUser = CreateUserRequest{"new@example.com", "pw", "user"};
    dialogs.passwordReset = AdminPasswordResetRequest{"pw"};
    workbench->openAdminPage();
    runTask(workbench->createUser());
    runTask(workbench->toggleUserActive(bob));
    runTask(workbench->resetUserPassword(bob));
    EXPECT_FALSE(dialogs.adminPage.has_value());
    EXPECT_EQ(dialogs.opened, 0);
    EXPECT_TRUE(journal.calls.isEmpty());
}

TEST_F(AdminFlowTest, ThePageReadsTheWorkbenchAndRunsItsOperations) {
    startAs("admin");
    workbench->openAdminPage();
    ASSERT_TRUE(dialogs.adminPage.has_value());
    auto& page = *dialogs.adminPage;
    EXPECT_EQ(page.administratorEmail, "root@example.com");
    EXPECT_EQ(page.users().size(), 2);
    EXPECT_FALSE(page.busy());

    api.users = {bob};
    runTask(page.onRefresh());
    EXPECT_EQ(page.users().size(), 1) << "the functions read the current list";

    // Every action ends quietly once the workbench is gone.
    workbench.reset();
    runTask(page.onCreateUser());
    EXPECT_TRUE(page.users().isEmpty());
}

TEST_F(AdminFlowTest, DismissedDialogsNeverSetBusy) {
    startAs("admin");
    QSignalSpy updates(workbench.get(), &VpnWorkbenchState::stateChanged);
    runTask(workbench->createUser());
    runTask(workbench->resetUserPassword(bob));
    EXPECT_EQ(dialogs.opened, 2);
    EXPECT_EQ(dialogs.resetAskedFor, QStringList{"bob@example.com"});
    EXPECT_EQ(updates.size(), 0);
    EXPECT_TRUE(journal.calls.isEmpty());
}

TEST_F(AdminFlowTest, ChangesGoToTheServiceAndTheListIsFetchedAgain) {
    startAs("admin");
    QStringList progress;
    QObject::connect(workbench.get(), &VpnWorkbenchState::stateChanged,
                     [&] { progress << state().statusMessage; });

    dialogs.createUser = CreateUserRequest{"new@example.com", " ", "user"};
    auto created = sampleUser("new@example.com", "user");
    api.users = {bob, created};
    runTask(workbench->createUser());
    EXPECT_TRUE(journal.contains("createUser token-root@example.com new@example.com   user"));
    EXPECT_EQ(state().users.size(), 2);
    EXPECT_TRUE(progress.contains("Creating user..."));
    EXPECT_EQ(state().statusMessage, "User created.");

    auto disabledBob = bob;
    disabledBob.isActive = false;
    api.users = {disabledBob, created};
    runTask(workbench->toggleUserActive(bob));
    EXPECT_TRUE(journal.contains("setUserActive token-root@example.com 42 false"));
    EXPECT_TRUE(progress.contains("Disabling bob@example.com..."));
    EXPECT_EQ(state().statusMessage, "bob@example.com disabled.");
    EXPECT_FALSE(state().users.first().isActive);

    runTask(workbench->toggleUserActive(disabledBob));
    EXPECT_TRUE(journal.contains("setUserActive token-root@example.com 42 true"));
    EXPECT_TRUE(progress.contains("Enabling bob@example.com..."));
    EXPECT_EQ(state().statusMessage, "bob@example.com enabled.");

    dialogs.passwordReset = AdminPasswordResetRequest{"fresh pw"};
    journal.calls.clear();
    runTask(workbench->resetUserPassword(bob));
    EXPECT_EQ(journal.calls, QStringList{"adminChangePassword token-root@example.com 42 fresh pw"})
        << "the list is not fetched again";
    EXPECT_TRUE(progress.contains("Resetting password for bob@example.com..."));
    EXPECT_EQ(state().statusMessage, "Password reset for bob@example.com.");

    EXPECT_EQ(messages,
              (QStringList{"User created.", "bob@example.com disabled.", "bob@example.com enabled.",
                           "Password reset for bob@example.com."}));
    EXPECT_FALSE(state().busy);
}

// The list fetched again after a change says once, after the change's own notice, what it left
// out.
TEST_F(AdminFlowTest, TheListFetchedAgainSaysWhatItLeftOut) {
    startAs("admin");
    api.usersLeftOut = 1;
    dialogs.createUser = CreateUserRequest{"new@example.com", "pw", "user"};
    runTask(workbench->createUser());
    api.usersLeftOut = 2;
    runTask(workbench->toggleUserActive(bob));
    EXPECT_EQ(messages, (QStringList{"User created.", "1 user could not be read and is not shown.",
                                     "bob@example.com disabled.",
                                     "2 users could not be read and are not shown."}));
    EXPECT_EQ(state().users.size(), 2);
}

TEST_F(AdminFlowTest, Failures) {
    struct Row {
        const char* name;
        std::function<void(AdminFlowTest&)> arrange;
        QString text;
        bool signedOut;
    } rows[] = {
        {"rejected",
         [](AdminFlowTest& t) {
             t.api.setUserActiveError =
                 accountError(409, "conflict", "Cannot disable the last admin.");
         },
         "Cannot disable the last admin.", false},
        {"list fetch failed after the change",
         [](AdminFlowTest& t) {
             t.api.listUsersError = std::make_exception_ptr(NetworkException("Host not found"));
         },
         "Host not found", false},
        {"session ended",
         [](AdminFlowTest& t) {
             t.api.setUserActiveError =
                 accountError(401, "session_expired", "Your session has expired.");
         },
         "Your session has expired.", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        api.setUserActiveError = nullptr;
        api.listUsersError = nullptr;
        messages.clear();
        startAs("admin");
        workbench->openAdminPage();
        const auto before = state().users;
        row.arrange(*this);
        runTask(workbench->toggleUserActive(bob));
        EXPECT_EQ(state().statusMessage, row.text);
        EXPECT_EQ(messages, QStringList{row.text});
        EXPECT_EQ(state().session.has_value(), !row.signedOut);
        EXPECT_EQ(state().users, row.signedOut ? QList<AccountUser>() : before);
        EXPECT_EQ(dialogs.adminPage->users(), state().users) << "the open page sees the same";
        EXPECT_FALSE(state().busy);
    }
}

}  // namespace
}  // namespace tamrel::test
