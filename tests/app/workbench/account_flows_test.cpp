// The account flows of the workbench controller: sign in, sign out, the background session
// refresh, the password change and the region choice.

#include <gtest/gtest.h>

#include "app/workbench/workbench_fixture.h"
#include "workbench/vpn_workbench_state.h"

namespace tamrel::test {
namespace {

class SignInTest : public WorkbenchFixture {
protected:
    void SetUp() override {
        // The profile knows only region "a" while the service's list has "a" and "b", so a test
        // can tell which of the two lists was used.
        api.session = sampleSession("Ann@Example.com", "user", {sampleRegion("a")});
        api.regions = {sampleRegion("a"), sampleRegion("b")};
        start();
    }
    // Enters the text as given; any trimming is left to signIn().
    void type(const QString& email, const QString& password) {
        workbench->emailField().setText(email);
        workbench->passwordField().setText(password);
    }
    // Filled only after listen(), in the order the messages were shown.
    QStringList messages;
    // The most recent connection, kept so that a test reusing one workbench for several rows can
    // drop it before listening again.
    QMetaObject::Connection spy;
    // Connects to the workbench that exists at the time of the call, so it has to be called again
    // after a new one is started. Calling it twice on the same one would record each message
    // twice.
    void listen() {
        spy = QObject::connect(workbench.get(), &VpnWorkbenchState::messageShown,
                               [this](const QString& text) { messages << text; });
    }
};

TEST_F(SignInTest, MissingEmailOrPasswordOnlyShowsAMessage) {
    listen();
    // An email of nothing but spaces counts as missing, just like an empty one.
    for (const auto& [email, password] :
         {std::pair{"   ", "pw"}, std::pair{"ann@example.com", ""}, std::pair{"", ""}}) {
        type(email, password);
        runTask(workbench->signIn());
    }
    // One message for each of the three attempts.
    EXPECT_EQ(messages, QStringList(3, "Email and password are required."));
    // Joining the calls finds a login with whatever arguments it was made.
    EXPECT_FALSE(journal.calls.join(',').contains("login"));
    EXPECT_EQ(state().statusMessage, "Sign in to connect.");
}

// Follows a successful sign-in through the places it changes: the request, the stored session, the
// stored settings, the shown state and the input fields.
TEST_F(SignInTest, StoresSessionAndRegionThenAdoptsThem) {
    listen();
    type("  ann@example.com ", " ");  // a password of one space is a password
    // Busy is over by the time the flow ends, so it is sampled at each state change along the way.
    QList<bool> busyDuring;
    QObject::connect(workbench.get(), &VpnWorkbenchState::stateChanged,
                     [this, &busyDuring] { busyDuring << state().busy; });
    runTask(workbench->signIn());

    // The email is trimmed but the password is not: the second of the two spaces at the end is the
    // password itself.
    EXPECT_TRUE(journal.contains("login ann@example.com  "));
    EXPECT_EQ(sessions.stored, api.session);
    // The session goes to disk before the settings that are derived from it.
    EXPECT_LT(journal.indexOf("session.save"), journal.indexOf("settings.save"));
    EXPECT_EQ(settings.stored.selectedRegionId(), "a");
    // The credential comes from the session the service returned, hence its capitals, and not from
    // the lower-case email that was typed.
    EXPECT_EQ(settings.stored.clientId(), "uuid-Ann@Example.com");
    EXPECT_EQ(settings.stored.serverAddress(), "a.vpn.example");
    // What is shown and what is on disk must be the same record.
    EXPECT_EQ(state().draft, settings.stored);
    EXPECT_EQ(state().regions.size(), 2) << "the service's region list wins";
    // For an ordinary user the user list is not even requested.
    EXPECT_TRUE(state().users.isEmpty());
    EXPECT_FALSE(journal.calls.join(',').contains("listUsers"));
    EXPECT_EQ(state().statusMessage, "Signed in as Ann@Example.com.");
    EXPECT_EQ(messages, QStringList{"Account ready. Connect when you want to start routing."});
    // The password is dropped after use, while the email stays exactly as typed, spaces included.
    EXPECT_TRUE(workbench->passwordField().text().isEmpty());
    EXPECT_EQ(workbench->emailField().text(), "  ann@example.com ");
    // Has to stop the test here, since first() needs a list that is not empty.
    ASSERT_FALSE(busyDuring.isEmpty());
    EXPECT_TRUE(busyDuring.first());
    EXPECT_FALSE(state().busy);
}

TEST_F(SignInTest, AdministratorGetsTheUserList) {
    listen();
    // Can still be replaced after SetUp, because the service is asked for a session only when
    // signIn() runs.
    api.session = sampleSession("root@example.com", "admin", {sampleRegion("a")});
    api.users = {sampleUser("x@example.com", "user")};
    type("root@example.com", "pw");
    runTask(workbench->signIn());
    EXPECT_EQ(state().users.size(), 1);
    // An administrator is named by role here, where an ordinary user is named by email.
    EXPECT_EQ(state().statusMessage, "Signed in as admin.");
    EXPECT_EQ(messages, QStringList{"Admin tools are ready."});
}

// Records the lists left out as unreadable are said once, in one notice, before the sign-in's
// own; the region count is that of the list shown, the service's or the profile's.
TEST_F(SignInTest, SaysOnceWhatTheListsLeftOut) {
    // regionsLeftOut belongs to the service's region list and serversLeftOut to the profile's.
    // Only the count of the list that ends up shown is spoken of: in the first row the profile's 4
    // go unmentioned because the service's list is used, and in the third the request fails, so
    // the profile's 1 is reported and not the service's 2.
    struct Row {
        const char* role;
        qsizetype regionsLeftOut;
        std::exception_ptr regionsError;
        qsizetype serversLeftOut;
        qsizetype usersLeftOut;
        QStringList messages;
    } rows[] = {
        {"user", 0, nullptr, 4, 0, {"Account ready. Connect when you want to start routing."}},
        {"user",
         2,
         nullptr,
         4,
         0,
         {"2 regions could not be read and are not shown.",
          "Account ready. Connect when you want to start routing."}},
        {"user",
         2,
         accountError(500, "internal", "down"),
         1,
         0,
         {"1 region could not be read and is not shown.",
          "Account ready. Connect when you want to start routing."}},
        {"admin",
         0,
         nullptr,
         0,
         1,
         {"1 user could not be read and is not shown.", "Admin tools are ready."}},
        {"admin",
         1,
         nullptr,
         0,
         3,
         {"1 region could not be read and is not shown. 3 users could not be read and are not "
          "shown.",
          "Admin tools are ready."}},
    };
    // The rows sign in again on one and the same workbench, which is why the messages and the
    // connection are renewed for each.
    for (const Row& row : rows) {
        messages.clear();
        listen();
        api.session = sampleSession("ann@example.com", row.role, {sampleRegion("a")});
        api.session.vpnAccess.serversLeftOut = row.serversLeftOut;
        api.users = {sampleUser("x@example.com", "user")};
        api.regionsLeftOut = row.regionsLeftOut;
        api.listRegionsError = row.regionsError;
        api.usersLeftOut = row.usersLeftOut;
        type("ann@example.com", "pw");
        runTask(workbench->signIn());
        EXPECT_EQ(messages, row.messages);
        // Unreadable records cost a notice, not the sign-in.
        EXPECT_TRUE(state().session.has_value());
        // Without this the next listen() would add a second connection, and the messages would
        // arrive twice.
        QObject::disconnect(spy);
    }
}

// Every region unreadable: the sign-in fails for want of a region, and says why there is none.
TEST_F(SignInTest, AllRegionsUnreadableSaysSoBesideTheFailure) {
    listen();
    // The profile has no readable region either, so falling back to it cannot help.
    api.session = sampleSession("ann@example.com", "user", {});
    api.session.vpnAccess.serversLeftOut = 2;
    api.regions = {};
    api.regionsLeftOut = 2;
    type("ann@example.com", "pw");
    runTask(workbench->signIn());
    // The notice comes first, so the reason is read before the failure it explains.
    EXPECT_EQ(messages, (QStringList{"2 regions could not be read and are not shown.",
                                     "No VPN regions are available for this account."}));
    // Although the login itself succeeded, the session is neither shown nor stored.
    EXPECT_FALSE(state().session.has_value());
    EXPECT_FALSE(sessions.stored.has_value());
}

// The stored region is kept if the list in use contains it; otherwise the list's first region is
// taken. The list in use is the service's, or the profile's when the service's is empty or could
// not be had.
TEST_F(SignInTest, RegionFallsBackToTheProfileAndToTheFirstRegion) {
    struct Row {
        QString storedRegion;
        QList<VpnServerOption> serviceRegions;
        std::exception_ptr regionsError;
        QString expectedRegion;
    } rows[] = {
        {"b", {sampleRegion("a"), sampleRegion("b")}, nullptr, "b"},
        {"gone", {sampleRegion("a"), sampleRegion("b")}, nullptr, "a"},
        {"", {sampleRegion("c"), sampleRegion("b")}, nullptr, "c"},
        // An empty or failed region list falls back to the profile's servers ("a").
        {"b", {}, nullptr, "a"},
        {"b", {sampleRegion("b")}, accountError(401, "unauthorized", "no"), "a"},
    };
    for (const auto& row : rows) {
        // Each row writes its own record and starts a new workbench from it, so the region chosen
        // in one row does not reach the next.
        settings.stored =
            VpnDraft(kWorkbenchDefaults).copyWith({.selectedRegionId = row.storedRegion});
        api.regions = row.serviceRegions;
        // In the last row the service's list holds "b" and the request still fails. Ending on "a"
        // shows that the failed answer is not used, and that a 401 from this request does not undo
        // the sign-in.
        api.listRegionsError = row.regionsError;
        start();
        type("ann@example.com", "pw");
        runTask(workbench->signIn());
        EXPECT_EQ(settings.stored.selectedRegionId(), row.expectedRegion)
            << row.storedRegion.toStdString();
        EXPECT_EQ(state().draft.selectedRegionId(), row.expectedRegion);
        EXPECT_TRUE(state().session.has_value());
    }
}

TEST_F(SignInTest, FailuresLeaveTheAccountSignedOut) {
    // The password field is emptied when the service refuses the account (401 or 403). It is kept
    // after a service error, a network error or a missing region, so that the same entry can be
    // tried again.
    struct Row {
        const char* name;
        std::exception_ptr loginError;
        bool noRegionAtAll;
        QString expectedText;
        bool passwordCleared;
    } rows[] = {
        {"wrong password", accountError(401, "invalid_credentials", "Wrong e-mail or password."),
         false, "Wrong e-mail or password.", true},
        {"disabled", accountError(403, "user_disabled", "This account is disabled."), false,
         "This account is disabled.", true},
        {"service error", accountError(500, "internal", "Try again later."), false,
         "Try again later.", false},
        {"network", std::make_exception_ptr(NetworkException("Host not found")), false,
         "Host not found", false},
        {"no region", nullptr, true, "No VPN regions are available for this account.", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        start();
        listen();
        messages.clear();
        // Clears what the start and the previous row recorded, so the check for session.save
        // covers this sign-in alone.
        journal.calls.clear();
        api.loginError = row.loginError;
        // Both the profile's servers and the service's list must be empty, since either one would
        // supply a region.
        if (row.noRegionAtAll) {
            api.session.vpnAccess.servers.clear();
            api.regions.clear();
        }
        type("ann@example.com", "pw");
        runTask(workbench->signIn());
        EXPECT_FALSE(state().session.has_value());
        EXPECT_FALSE(sessions.stored.has_value());
        // Not even an attempt to save, also in the row where the login succeeded and only a region
        // was lacking.
        EXPECT_FALSE(journal.contains("session.save"));
        EXPECT_EQ(state().statusMessage, row.expectedText);
        EXPECT_EQ(messages, QStringList{row.expectedText});
        EXPECT_EQ(workbench->passwordField().text().isEmpty(), row.passwordCleared);
        EXPECT_FALSE(state().busy);
        // Gives back the servers the no-region row took out, so a row added after it would begin
        // with a region in the profile again.
        api.session = sampleSession("Ann@Example.com", "user", {sampleRegion("a")});
    }
}

// The service has opened the session: it is stored, on the region the stored record selects,
// even when the window closed while the service answered.
TEST_F(SignInTest, ClosingTheWindowDuringSignInStillStoresTheSession) {
    // The record selects "b" while "a" comes first in the list, so a flow that lost the stored
    // choice would end on "a" and be noticed.
    settings.stored = VpnDraft(kWorkbenchDefaults).copyWith({.selectedRegionId = "b"});
    start();
    Gate held;
    // Holds the service's answer back until open(), which leaves the flow suspended in the middle
    // of the login.
    api.loginGate = &held;
    type("ann@example.com", "pw");
    auto flow = workbench->signIn();
    // Destroys the controller while its own flow is suspended. Whatever runs after the gate opens
    // must manage without it.
    workbench.reset();
    held.open();
    // Runs the rest of the flow with the window gone; the stores are all that is left to check.
    runTask(std::move(flow));
    EXPECT_EQ(sessions.stored, api.session);
    EXPECT_LT(journal.indexOf("session.save"), journal.indexOf("settings.save"));
    EXPECT_EQ(settings.stored.selectedRegionId(), "b");
    // The address follows the region that was stored, so the record is complete and not just
    // marked with a region id.
    EXPECT_EQ(settings.stored.serverAddress(), "b.vpn.example");
    EXPECT_EQ(settings.stored.clientId(), "uuid-Ann@Example.com");
}

// The service has opened a session Tamrel cannot keep: it is ended there again rather than left
// live, and the window stays signed out and says why.
TEST_F(SignInTest, ASessionThatCannotBeStoredIsEndedAtTheServiceAgain) {
    const QString reason = "Could not write \"/home/ann/.config/preferences.json\": No space left.";
    // In the first pass writing the session fails; in the second the session is written and the
    // settings fail after it. Both must end the same way.
    for (const bool sessionSaved : {false, true}) {
        SCOPED_TRACE(sessionSaved ? "the settings failed" : "the session failed");
        start();
        listen();
        messages.clear();
        journal.calls.clear();
        const std::exception_ptr full = std::make_exception_ptr(StateException(reason));
        (sessionSaved ? settings.saveError : sessions.saveError) = full;
        type("ann@example.com", "pw");
        runTask(workbench->signIn());

        // The logout carries the token of the session just opened and comes after the attempt to
        // save it.
        EXPECT_GT(journal.indexOf("logout token-Ann@Example.com"), journal.indexOf("session.save"));
        // Clearing is tried in both passes, also when the save itself failed, as part of the
        // record may have been written.
        EXPECT_GT(journal.indexOf("session.clear"), journal.indexOf("session.save"))
            << "what landed of it goes";
        EXPECT_FALSE(sessions.stored.has_value());
        EXPECT_FALSE(state().session.has_value());
        // No credential may remain in the settings of an account that counts as signed out.
        EXPECT_TRUE(settings.stored.clientId().isEmpty());
        // The status line and the message carry the same sentence, which ends with the cause as
        // the store reported it.
        const QString text =
            "Tamrel could not save the session, so it signed out again at the service. " + reason;
        EXPECT_EQ(state().statusMessage, text);
        EXPECT_EQ(messages, QStringList{text});
        EXPECT_FALSE(state().busy);
        // Resets both, so that the second pass fails at the settings alone.
        settings.saveError = sessions.saveError = nullptr;
        QObject::disconnect(spy);
    }
}

// Begins with an account already signed in. The tests for sign-out, refresh, password and region
// use it under their own names.
class SignedInFixture : public WorkbenchFixture {
protected:
    // Puts the signed-in account into storage and starts a workbench from it, without going
    // through signIn(). The tests rely on region "b" being the selected one, which is the second
    // in the list and so differs from the fallback.
    void signInAs(const QString& email, const QString& role) {
        storeSignedIn(email, role, {sampleRegion("a"), sampleRegion("b")});
        start();
        // Removes the calls made while starting, so the journal shows the tested flow alone.
        journal.calls.clear();
    }
};

using SignOutTest = SignedInFixture;

TEST_F(SignOutTest, StopsTheTunnelFirstThenLogsOutAndKeepsTheRegion) {
    // Set before the start, so that the workbench comes up with the tunnel already running.
    desktop.statusReply.isRunning = true;
    signInAs("ann@example.com", "user");
    // Without a running tunnel there would be no disconnect whose place could be checked.
    ASSERT_TRUE(state().isRunning());
    // The account has to be forgotten on this machine even if the service cannot confirm the
    // logout.
    api.logoutError = accountError(500, "internal", "down");  // ignored
    runTask(workbench->signOut());

    EXPECT_LT(journal.indexOf("desktop.disconnect"),
              journal.indexOf("logout token-ann@example.com"));
    EXPECT_FALSE(sessions.stored.has_value());
    // The region and its address survive the sign-out; the client id, password and short id, which
    // belong to the account, do not.
    EXPECT_EQ(settings.stored.selectedRegionId(), "b");
    EXPECT_EQ(settings.stored.serverAddress(), "b.vpn.example");
    EXPECT_TRUE(settings.stored.clientId().isEmpty());
    EXPECT_TRUE(settings.stored.realityPassword().isEmpty());
    EXPECT_TRUE(settings.stored.shortId().isEmpty());
    EXPECT_FALSE(state().session.has_value());
    EXPECT_FALSE(state().isRunning());
    EXPECT_EQ(state().statusMessage, "Signed out.");
    // The email goes back into its field, ready for the next sign-in.
    EXPECT_EQ(workbench->emailField().text(), "ann@example.com");
    EXPECT_EQ(state().regions.size(), 2) << "kept until the next sign-in";
    EXPECT_FALSE(state().busy);
    // The client configuration of the last connect holds the credential too.
    EXPECT_TRUE(journal.contains("desktop.removeClientConfig"));
    // The session is removed before the client configuration is.
    EXPECT_LT(journal.indexOf("session.clear"), journal.indexOf("desktop.removeClientConfig"));
}

// The failed removal does not break off the flow: the settings are still cleaned and the status
// reads as after a full sign-out.
TEST_F(SignOutTest, AClientConfigurationThatStaysDoesNotStopTheSignOut) {
    signInAs("ann@example.com", "user");
    desktop.removeClientConfigError =
        std::make_exception_ptr(StateException("Could not delete \"xray-client.json\"."));
    runTask(workbench->signOut());
    EXPECT_FALSE(sessions.stored.has_value());
    EXPECT_TRUE(settings.stored.clientId().isEmpty());
    EXPECT_EQ(state().statusMessage, "Signed out.");
}

// A full disk fails the writes, not the removals: every step is tried, the window ends signed
// out, and one sentence says what stays.
TEST_F(SignOutTest, WhatCannotBeCleanedIsSaidAndTheWindowStillEndsSignedOut) {
    const auto failure = [] {
        return std::make_exception_ptr(StateException("No space left on device."));
    };
    // Each row fails some of the three cleaning steps and gives the one sentence expected for that
    // mix. In the last row the session and the settings both fail, yet the sentence speaks only of
    // the session, since a session that stays could sign the user in again.
    const struct {
        const char* name;
        bool session, clientConfig, settings;  // which of them fails
        QString said;
    } rows[] = {
        {"settings", false, false, true,
         "Signed out, but Tamrel could not save its settings, so the account's connection "
         "details stay in preferences.json until the next successful save."},
        {"client configuration", false, true, false,
         "Signed out, but Tamrel could not delete xray-client.json, so the account's connection "
         "details stay in it until the next connect."},
        {"settings and client configuration", false, true, true,
         "Signed out, but Tamrel could neither save its settings nor delete xray-client.json, so "
         "the account's connection details stay in preferences.json until the next successful "
         "save and in xray-client.json until the next connect."},
        {"session", true, false, true,
         "Signed out, but Tamrel could not remove the saved session, so it may sign you in again "
         "at its next start; sign out again then."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Stores the account anew, as the previous row's sign-out has removed or emptied what it
        // could.
        signInAs("ann@example.com", "user");
        QStringList messages;
        QObject::connect(workbench.get(), &VpnWorkbenchState::messageShown,
                         [&messages](const QString& text) { messages << text; });
        // Set after the start, so that they meet the sign-out; a step the row does not name gets a
        // null pointer and succeeds.
        sessions.clearError = row.session ? failure() : nullptr;
        desktop.removeClientConfigError = row.clientConfig ? failure() : nullptr;
        settings.saveError = row.settings ? failure() : nullptr;
        runTask(workbench->signOut());

        EXPECT_TRUE(journal.contains("logout token-ann@example.com"));
        // A failing step must not keep the later ones from being tried, so the three of them are
        // looked for in each row.
        for (const char* step : {"session.clear", "desktop.removeClientConfig", "settings.save"}) {
            EXPECT_TRUE(journal.contains(step)) << step;
        }
        EXPECT_FALSE(state().session.has_value());
        // The draft in memory loses its credentials even where writing it to disk failed.
        EXPECT_TRUE(state().draft.clientId().isEmpty());
        EXPECT_EQ(state().statusMessage, "Signed out.");
        // Comparing the whole list shows that several failures are joined in one message.
        EXPECT_EQ(messages, QStringList{row.said});
        EXPECT_FALSE(state().busy);
    }
    sessions.clearError = desktop.removeClientConfigError = settings.saveError = nullptr;
}

// What a sign-out could not save stays on disk only until the next save, also after a restart:
// a start without a session carries no credentials on.
TEST_F(SignOutTest, TheNextStartDropsCredentialsTheSignOutCouldNotSave) {
    signInAs("ann@example.com", "user");
    settings.saveError = std::make_exception_ptr(StateException("No space left on device."));
    runTask(workbench->signOut());
    // The starting point of the test: the failed save has left the credentials on disk. If it had
    // not, the checks below would prove nothing.
    ASSERT_EQ(settings.stored.clientId(), "uuid-ann@example.com");

    settings.saveError = nullptr;
    // Starts again from what is on disk, which is now a record with credentials but no session.
    start();
    EXPECT_FALSE(state().session.has_value());
    // The credentials are dropped while loading, before anything has been saved.
    EXPECT_TRUE(state().draft.clientId().isEmpty());
    EXPECT_EQ(state().draft.selectedRegionId(), "b") << "the rest of the record stays";
    // The change returns the draft as it is and serves only to cause a save, which then writes the
    // cleaned draft over the old record.
    runTask(workbench->changeSettings([](const VpnDraft& draft) { return draft; }));
    EXPECT_TRUE(settings.stored.clientId().isEmpty());
    EXPECT_TRUE(settings.stored.realityPassword().isEmpty());
    EXPECT_TRUE(settings.stored.shortId().isEmpty());
}

// Closing the window cuts a sign-out short only on screen: on disk the account is forgotten.
TEST_F(SignOutTest, ClosingTheWindowMidSignOutStillForgetsTheAccount) {
    // Run with and without a tunnel, because the disconnect comes before the logout and is left
    // out when nothing is running.
    for (const bool tunnelUp : {false, true}) {
        SCOPED_TRACE(tunnelUp ? "connected" : "not connected");
        desktop.statusReply.isRunning = tunnelUp;
        signInAs("ann@example.com", "user");
        Gate held;
        // Holds the flow in the logout request, so the window closes after any disconnect and
        // before the sign-out is complete.
        api.logoutGate = &held;
        auto flow = workbench->signOut();
        // From here on the cleaning has to work without the controller and its state.
        workbench.reset();
        held.open();
        runTask(std::move(flow));
        // The gate lives for one pass only, so the pointer to it is taken back before the next.
        api.logoutGate = nullptr;
        EXPECT_EQ(journal.contains("desktop.disconnect"), tunnelUp);
        EXPECT_FALSE(sessions.stored.has_value());
        EXPECT_TRUE(journal.contains("desktop.removeClientConfig"));
        EXPECT_TRUE(settings.stored.clientId().isEmpty());
        EXPECT_TRUE(settings.stored.realityPassword().isEmpty());
        EXPECT_TRUE(settings.stored.shortId().isEmpty());
        EXPECT_EQ(settings.stored.selectedRegionId(), "b") << "the rest of the record stays";
    }
}

// While the tunnel cannot be stopped the sign-out goes no further: the service is not told and the
// session stays, both shown and stored.
TEST_F(SignOutTest, AFailedDisconnectKeepsTheSession) {
    desktop.statusReply.isRunning = true;
    signInAs("ann@example.com", "user");
    desktop.disconnectError = std::make_exception_ptr(
        ChannelCallException("XRAY_STOP_FAILED", "Could not stop Xray.", engine::ChannelValue()));
    runTask(workbench->signOut());
    EXPECT_TRUE(state().session.has_value());
    EXPECT_TRUE(sessions.stored.has_value());
    // Searches the joined calls, so that a logout for any token would be found.
    EXPECT_FALSE(journal.calls.join(',').contains("logout"));
    EXPECT_EQ(state().statusMessage, "Signing out...");
    EXPECT_FALSE(state().busy);
}

using SessionRefreshTest = SignedInFixture;

// An expired session or a disabled account ends the session. A plain service error only changes
// the status line, and a network error leaves even that alone.
TEST_F(SessionRefreshTest, AccountErrorsSignOutOnlyWhenTheSessionMustEnd) {
    struct Row {
        std::exception_ptr error;
        bool signedOut;
        QString status;
    } rows[] = {
        {accountError(401, "session_expired", "Your session has expired."), true,
         "Your session has expired."},
        {accountError(403, "user_disabled", "This account is disabled."), true,
         "This account is disabled."},
        {accountError(500, "internal", "Try again later."), false, "Try again later."},
        {std::make_exception_ptr(NetworkException("Host not found")), false,
         "Signed in as ann@example.com."},
    };
    for (const auto& row : rows) {
        // Cleared before the start, so that the previous row's error cannot already end the
        // session there.
        api.currentUserError = nullptr;
        signInAs("ann@example.com", "user");
        QStringList messages;
        QObject::connect(workbench.get(), &VpnWorkbenchState::messageShown,
                         [&messages](const QString& text) { messages << text; });
        // Set after the start, so the error meets the refresh under test.
        api.currentUserError = row.error;
        runTask(workbench->refreshAccountSession());
        EXPECT_EQ(state().session.has_value(), !row.signedOut) << row.status.toStdString();
        EXPECT_EQ(sessions.stored.has_value(), !row.signedOut);
        // Ending the session this way also removes the client configuration, as an ordinary
        // sign-out does.
        EXPECT_EQ(journal.contains("desktop.removeClientConfig"), row.signedOut);
        EXPECT_EQ(state().statusMessage, row.status);
        EXPECT_TRUE(messages.isEmpty()) << "a background refresh shows no message bar";
    }
}

// A refresh, the users page's included, says once what its lists left out.
TEST_F(SessionRefreshTest, SaysOnceWhatTheListsLeftOut) {
    // An administrator, because the list of users is fetched for that role.
    signInAs("root@example.com", "admin");
    QStringList messages;
    QObject::connect(workbench.get(), &VpnWorkbenchState::messageShown,
                     [&messages](const QString& text) { messages << text; });
    api.users = {sampleUser("x@example.com", "user")};
    api.usersLeftOut = 2;
    runTask(workbench->refreshAccountSession());
    EXPECT_EQ(messages, QStringList{"2 users could not be read and are not shown."});
    EXPECT_EQ(state().users.size(), 1);
    // With nothing left out the second refresh adds no message, so the count stays at one.
    api.usersLeftOut = 0;
    runTask(workbench->refreshAccountSession());
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(SessionRefreshTest, AdoptsTheFreshProfileWithoutTouchingTheStatusLine) {
    signInAs("root@example.com", "admin");
    // A new id for the access, so that the fresh profile can be told from the stored one wherever
    // it turns up.
    api.profile.uuid = "fresh-uuid";
    api.users = {sampleUser("x@example.com", "user"), sampleUser("y@example.com", "user")};
    runTask(workbench->refreshAccountSession());
    // The new id has to arrive in three places: the shown session, the stored session and the
    // client id of the settings.
    EXPECT_EQ(state().session->vpnAccess.uuid, "fresh-uuid");
    // Only the profile is replaced; the token the session was opened with stays.
    EXPECT_EQ(state().session->token, "token-root@example.com");
    EXPECT_EQ(sessions.stored->vpnAccess.uuid, "fresh-uuid");
    EXPECT_EQ(settings.stored.clientId(), "fresh-uuid");
    EXPECT_EQ(state().draft.selectedRegionId(), "b");
    EXPECT_EQ(state().users.size(), 2);
    // Still the line from the start, so a successful refresh says nothing of its own.
    EXPECT_EQ(state().statusMessage, "Signed in as admin.");
}

TEST_F(SessionRefreshTest, ClosingTheWindowMidRefreshStillStoresTheFreshAccess) {
    signInAs("ann@example.com", "user");
    Gate held;
    // Holds the answer with the profile until the window is gone.
    api.currentUserGate = &held;
    api.profile.uuid = "fresh-uuid";
    auto refresh = workbench->refreshAccountSession();
    workbench.reset();
    held.open();
    runTask(std::move(refresh));
    // Stops the test if nothing is stored, because the next line reads through the optional.
    ASSERT_TRUE(sessions.stored.has_value());
    EXPECT_EQ(sessions.stored->vpnAccess.uuid, "fresh-uuid");
    EXPECT_EQ(settings.stored.clientId(), "fresh-uuid");
    // The fresh access is merged into the stored record, which keeps its own region.
    EXPECT_EQ(settings.stored.selectedRegionId(), "b");
}

// The refresh begins while "b" is selected and is held; the change to "a" then runs to its end
// before the refresh goes on. A refresh that wrote back the record it began with would return the
// region to "b".
TEST_F(SessionRefreshTest, ARegionChangeDuringTheRefreshIsKept) {
    signInAs("ann@example.com", "user");
    Gate held;
    api.currentUserGate = &held;
    api.profile.uuid = "fresh-uuid";
    auto refresh = workbench->refreshAccountSession();
    runTask(workbench->changeRegion("a"));
    held.open();
    runTask(std::move(refresh));
    // The refresh resolved the region from the newest record, and kept the fresh profile.
    EXPECT_EQ(state().draft.selectedRegionId(), "a");
    EXPECT_EQ(settings.stored.selectedRegionId(), "a");
    // Neither flow undoes the other: the region comes from the change and the credential from the
    // refresh.
    EXPECT_EQ(settings.stored.clientId(), "fresh-uuid");
}

using ChangePasswordTest = SignedInFixture;

// No passwordChange is set, so the dialog closes without an answer.
TEST_F(ChangePasswordTest, DismissedDialogChangesNothing) {
    signInAs("ann@example.com", "user");
    // Counts from here, after the start, so that updates made while starting do not matter.
    QSignalSpy updates(workbench.get(), &VpnWorkbenchState::stateChanged);
    runTask(workbench->changePassword());
    EXPECT_EQ(dialogs.opened, 1);
    EXPECT_EQ(updates.size(), 0) << "busy is never set";
}

TEST_F(ChangePasswordTest, SendsBothPasswordsAndReportsTheOutcome) {
    // Only an error that ends the session signs the user out. A wrong current password is reported
    // and leaves the account signed in.
    struct Row {
        std::exception_ptr error;
        QString text;
        bool signedOut;
    } rows[] = {
        {nullptr, "Password updated.", false},
        {accountError(400, "invalid_password", "Current password is wrong."),
         "Current password is wrong.", false},
        {accountError(401, "session_expired", "Your session has expired."),
         "Your session has expired.", true},
    };
    for (const auto& row : rows) {
        signInAs("ann@example.com", "user");
        QStringList messages;
        QObject::connect(workbench.get(), &VpnWorkbenchState::messageShown,
                         [&messages](const QString& text) { messages << text; });
        dialogs.passwordChange = PasswordChangeRequest{" old ", "new "};
        api.changePasswordError = row.error;
        runTask(workbench->changePassword());
        // The passwords are sent untrimmed: " old " and "new " each follow one separating space,
        // which gives the double spaces in the recorded call.
        EXPECT_TRUE(journal.contains("changePassword token-ann@example.com  old  new "));
        EXPECT_EQ(state().statusMessage, row.text);
        // Unlike a background refresh, this flow was started by the user, so its outcome also
        // appears as a message.
        EXPECT_EQ(messages, QStringList{row.text});
        EXPECT_EQ(state().session.has_value(), !row.signedOut);
        EXPECT_FALSE(state().busy);
    }
}

// Once the window has gone, the answer changes nothing, a session-ending one included: nothing
// more is asked or stored, and nothing is told.
TEST_F(ChangePasswordTest, ClosingTheWindowMidRequestEndsQuietly) {
    // The null pointer stands for a successful answer. Both answers must have the same effect once
    // the window is gone, namely none.
    for (const std::exception_ptr& answer :
         {std::exception_ptr(),
          accountError(401, "session_expired", "Your session has expired.")}) {
        signInAs("ann@example.com", "user");
        // Taken before the request, to show afterwards that the stored session was not touched.
        const std::optional<AccountSession> session = sessions.stored;
        // Counts saves rather than comparing records, so even a save that wrote the same content
        // would be noticed.
        const int saves = settings.saves;
        Gate held;
        api.changePasswordGate = &held;
        api.changePasswordError = answer;
        dialogs.passwordChange = PasswordChangeRequest{"old", "new"};
        auto change = workbench->changePassword();
        // Confirms that the request is under way and held before the window is closed.
        ASSERT_TRUE(state().busy);
        workbench.reset();
        held.open();
        runTask(std::move(change));
        // The whole journal is compared, so the password request is the one call made: no logout,
        // no clearing and no further query.
        EXPECT_EQ(journal.calls, QStringList{"changePassword token-ann@example.com old new"});
        EXPECT_EQ(sessions.stored, session);
        EXPECT_EQ(settings.saves, saves);
        EXPECT_TRUE(notifications.shown.isEmpty());
        // The gate ends with this pass, and the next start must not find a pointer to it.
        api.changePasswordGate = nullptr;
    }
}

using ChangeRegionTest = SignedInFixture;

// Begins on "b", changes to "a", then asks for an id that is not in the list, which selects the
// first region instead of failing.
TEST_F(ChangeRegionTest, PointsTheRecordAtTheChosenRegionOrTheFirst) {
    signInAs("ann@example.com", "user");
    runTask(workbench->changeRegion("a"));
    EXPECT_EQ(settings.stored.selectedRegionId(), "a");
    EXPECT_EQ(settings.stored.serverAddress(), "a.vpn.example");
    EXPECT_EQ(state().draft, settings.stored);
    runTask(workbench->changeRegion("unknown"));
    EXPECT_EQ(state().draft.selectedRegionId(), "a");

    // Tried from "a" to "b": the save comes first, and the shown draft follows only if it
    // succeeds, so screen and disk do not drift apart.
    settings.saveError = std::make_exception_ptr(StateException("disk full"));
    runTask(workbench->changeRegion("b"));
    EXPECT_EQ(state().draft.selectedRegionId(), "a") << "not adopted when the save failed";
}

TEST_F(ChangeRegionTest, AChangeThatCannotBeSavedSaysSo) {
    signInAs("ann@example.com", "user");
    QStringList messages;
    QObject::connect(workbench.get(), &VpnWorkbenchState::messageShown,
                     [&](const QString& text) { messages << text; });
    // Fails just the save; the region asked for is a valid one.
    settings.saveError = std::make_exception_ptr(
        StateException("Could not write \"/home/ann/.config/preferences.json\": No space left."));
    runTask(workbench->changeRegion("a"));
    // Names the wanted and the remaining region by their labels and then gives the store's own
    // reason, so the user knows which region is in force.
    const QString text =
        "Tamrel could not save the switch to “Region a”, so the region stays “Region b”. Could "
        "not write \"/home/ann/.config/preferences.json\": No space left.";
    EXPECT_EQ(state().statusMessage, text);
    EXPECT_EQ(messages, QStringList{text});
    EXPECT_EQ(state().draft.selectedRegionId(), "b");
}

// Chosen in the window's selector or the tray's menu alike: the choice stays where it was.
TEST_F(ChangeRegionTest, RefusesARegionTheTunnelCannotUse) {
    // Port 0 makes the region unusable. Its label differs from its id, which shows that the
    // message uses the label.
    VpnServerOption closed = sampleRegion("c");
    closed.label = "Test North";
    closed.port = 0;
    // The unusable region comes first in the list while "b" is selected, so the start itself is
    // not affected by it.
    storeSignedIn("ann@example.com", "user", {closed, sampleRegion("a"), sampleRegion("b")});
    start();
    QStringList messages;
    QObject::connect(workbench.get(), &VpnWorkbenchState::messageShown,
                     [&](const QString& text) { messages << text; });
    journal.calls.clear();
    // Kept whole, so that a change to any part of the draft would show, not just to the region.
    const VpnDraft before = state().draft;

    runTask(workbench->changeRegion("c"));
    const QString refusal =
        "The region “Test North” cannot be used: its server port 0 is not a valid port. Choose "
        "another region or ask your provider.";
    EXPECT_EQ(state().statusMessage, refusal);
    EXPECT_EQ(messages, QStringList{refusal});
    EXPECT_EQ(state().draft, before);
    EXPECT_EQ(state().draft.selectedRegionId(), "b");
    // The refusal comes before anything is written, so there is nothing to take back.
    EXPECT_FALSE(journal.contains("settings.save"));

    // A refused choice must not block the next one on the same workbench.
    runTask(workbench->changeRegion("a"));
    EXPECT_EQ(settings.stored.selectedRegionId(), "a") << "the others stay usable";
}

}  // namespace
}  // namespace tamrel::test
