// The main screen on fake services: which card shows, the layout breakpoint and widths, the
// enablement while an operation runs, the sign-in card driven by real input, the window bar.

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "foundation/shown_text.h"
#include "region_rows.h"
#include "solvek_surfaces.h"
#include "ui/region_selector.h"
#include "ui/signed_in_card.h"
#include "ui/signed_out_card.h"
#include "ui/widgets/status_note.h"
#include "ui/window_chrome_bar.h"
#include "ui_fixture.h"

namespace tamrel::test {
namespace {

using MainScreenTest = MainScreenFixture;

// Puts the main screen through its states on fake services and checks what the user would see and
// which calls reach the services. A test plants replies in the fakes, calls show(), acts by mouse
// or keyboard, and calls settle() so that pending work is done before it reads the widgets or the
// journal. Replies have to be planted before the step that asks for them, which for the stored
// session and the first tunnel status is show(). Where a test must look at the screen in the
// middle of an operation, a Gate holds the fake's answer until open().
const QList<VpnServerOption> kRegions{sampleRegion("fra"), sampleRegion("hel")};

ui::WindowChromeBar* chrome(VpnWorkbench& screen) {
    return screen.findChild<ui::WindowChromeBar*>();
}

TEST_F(MainScreenTest, ShowsTheLoadingPanelUntilTheStoredStateIsLoadedThenTheSignInCard) {
    Gate load;
    // Set before show(), which starts the loading; otherwise the panel would be gone before it
    // could be looked at.
    sessions.loadGate = &load;
    show();
    EXPECT_EQ(cardName(), "loadingPanel");
    EXPECT_EQ(named("Loading local session..."), card());
    // Nothing can be started while it is still unknown whether somebody is signed in.
    EXPECT_TRUE(card()->findChildren<QAbstractButton*>().isEmpty());
    EXPECT_EQ(chrome(*screen)->accountLine(), "Sign in");

    load.open();
    settle();
    EXPECT_EQ(cardName(), "signedOutCard");
    EXPECT_EQ(named("Sign in to connect."), card()->findChild<ui::StatusNote*>());
    EXPECT_EQ(button("Disconnect local route"), nullptr);
}

// The layout turns compact below 700 pixels: 699 is compact and 700 is not. A compact card is 480
// wide whatever the role; a wide one is 560, or 920 for a signed-in administrator.
TEST_F(MainScreenTest, LayoutBreakpointAndContentWidth) {
    struct Case {
        int windowWidth;
        QString role;  // empty: signed out
        bool compact;
        int cardWidth;
        bool centred;
    };
    const Case cases[] = {
        {699, "", true, 480, false},      {700, "", false, 560, true},
        {1280, "", false, 560, true},     {699, "user", true, 480, false},
        {1280, "user", false, 560, true}, {1280, "admin", false, 920, true},
        {699, "admin", true, 480, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.windowWidth << " " << c.role.toStdString());
        // Each row starts without a stored session, and an empty role leaves it that way.
        sessions.stored.reset();
        if (!c.role.isEmpty()) {
            signedInAs("ann@example.com", c.role, kRegions);
        }
        show(c.windowWidth);
        EXPECT_EQ(screen->isCompact(), c.compact);
        ASSERT_NE(card(), nullptr);
        EXPECT_EQ(card()->width(), c.cardWidth);
        // The card sits inside other widgets, so its left edge is translated into the screen's
        // coordinates first.
        const int left = card()->mapTo(screen.get(), QPoint(0, 0)).x();
        if (c.centred) {
            // For example, 920 in a 1280 window leaves 360, so the card starts at 180; 560 in 700
            // starts at 70. One pixel is allowed for rounding.
            EXPECT_NEAR(left, (c.windowWidth - c.cardWidth) / 2, 1);
        } else {
            // A compact card keeps to a fixed left margin: centred in 699 it would start near 109
            // instead.
            EXPECT_EQ(left, 14);
        }
    }
}

// The screen is built before the window has its size and learns it when shown; the first frame
// must already be laid out for that size, not corrected right after it.
TEST_F(MainScreenTest, IsLaidOutForTheWindowsWidthWhenFirstShown) {
    // One width on each side of the breakpoint, so that both layouts are checked on their first
    // showing.
    for (const int width : {1280, 699}) {
        SCOPED_TRACE(width);
        screen =
            std::make_unique<VpnWorkbench>(services(), autostart, language.setting, defaultDraft());
        // The checks follow show() without a settle(), because running the event loop first would
        // let a late correction of the layout go unnoticed.
        screen->resize(width, 720);
        screen->show();
        const ui::WindowChromeBar* bar = chrome(*screen);
        // A bar still laid out for another width would have a height that differs from what its
        // present content asks for.
        EXPECT_EQ(bar->height(), bar->sizeHint().height());
        for (const QWidget* part : bar->findChildren<QWidget*>()) {
            if (part->isVisible()) {
                EXPECT_LE(part->geometry().bottom(), bar->height())
                    << part->metaObject()->className();
            }
        }
        settle();
    }
}

// One pixel is enough: the screen changes its layout in place, without being built again.
TEST_F(MainScreenTest, AResizeAcrossTheBreakpointSwitchesTheLayout) {
    show(700);
    EXPECT_EQ(card()->width(), 560);
    screen->resize(699, 720);
    settle();
    EXPECT_TRUE(screen->isCompact());
    EXPECT_EQ(card()->width(), 480);
}

// The window keeps its width here, so no resize can trigger the new layout; the change of account
// alone has to bring the column from 920 to 560.
TEST_F(MainScreenTest, SigningOutAnAdministratorNarrowsTheColumn) {
    signedInAs("root@example.com", "admin", kRegions);
    show(1280);
    EXPECT_EQ(card()->width(), 920);
    QTest::mouseClick(button("Sign out"), Qt::LeftButton);
    settle();
    EXPECT_EQ(cardName(), "signedOutCard");
    EXPECT_EQ(card()->width(), 560);
}

// Only the e-mail is trimmed. The password keeps its blanks, so the journal line has two spaces in
// the middle: one separates the two values and one belongs to the password.
TEST_F(MainScreenTest, TypingAndClickingSignInLogsInWithTheTrimmedEmail) {
    api.session = sampleSession("ann@example.com", "user", kRegions);
    show();
    QTest::keyClicks(named<QLineEdit>("Email address"), "  ann@example.com ");
    QTest::keyClicks(named<QLineEdit>("Password"), " pass word ");
    // The field's own state holds the text as typed; trimming happens on the way to the login
    // call.
    EXPECT_EQ(screen->controller().emailField().text(), "  ann@example.com ");

    QTest::mouseClick(button("Sign in"), Qt::LeftButton);
    settle();
    EXPECT_TRUE(journal.contains("login ann@example.com  pass word "))
        << journal.calls.join('\n').toStdString();
    EXPECT_EQ(cardName(), "signedInCard");
    EXPECT_EQ(chrome(*screen)->accountLine(), "ann@example.com");
    // The controller cleared the password; the field follows it.
    EXPECT_EQ(screen->controller().passwordField().text(), "");
    EXPECT_NE(named("Account ready. Connect when you want to start routing."), nullptr);
}

TEST_F(MainScreenTest, EnterInEitherFieldSignsInOnceAndNotWhileBusy) {
    api.session = sampleSession("ann@example.com", "user", kRegions);
    show();
    for (const char* field : {"Email address", "Password"}) {
        SCOPED_TRACE(field);
        // Holds the login open so that the second Enter falls while the first is still running.
        Gate login;
        api.loginGate = &login;
        // The address may still be there from the previous round, and typing would add to it.
        named<QLineEdit>("Email address")->clear();
        QTest::keyClicks(named<QLineEdit>("Email address"), "ann@example.com");
        QTest::keyClicks(named<QLineEdit>("Password"), "secret");
        QTest::keyClick(named<QLineEdit>(field), Qt::Key_Return);
        settle();
        ASSERT_FALSE(button("Sign in")->isEnabled());
        // A second Enter while the first sign-in runs starts nothing.
        QTest::keyClick(named<QLineEdit>(field), Qt::Key_Return);
        login.open();
        settle();
        // Counts the calls rather than looking for one, since a second login would leave the cards
        // looking just the same.
        EXPECT_EQ(journal.calls.filter("login ").size(), 1)
            << journal.calls.join('\n').toStdString();
        EXPECT_EQ(cardName(), "signedInCard");
        // The gate lives for this round only, so the fake must not keep a pointer to it.
        api.loginGate = nullptr;
        // The next round expects exactly one login again, so this round's must not be counted with
        // it.
        journal.calls.clear();
        QTest::mouseClick(button("Sign out"), Qt::LeftButton);
        settle();
        ASSERT_EQ(cardName(), "signedOutCard");
    }
}

TEST_F(MainScreenTest, WhileSigningInTheButtonsAreDisabledAndTheFieldsStayEditable) {
    desktop.statusReply.isRunning = true;  // so "Disconnect local route" is there too
    Gate login;
    api.loginGate = &login;
    api.session = sampleSession("ann@example.com", "user", kRegions);
    show();
    QTest::keyClicks(named<QLineEdit>("Email address"), "ann@example.com");
    QTest::keyClicks(named<QLineEdit>("Password"), "secret");
    QTest::mouseClick(button("Sign in"), Qt::LeftButton);
    settle();

    EXPECT_FALSE(button("Sign in")->isEnabled());
    EXPECT_FALSE(button("Disconnect local route")->isEnabled());
    EXPECT_TRUE(chrome(*screen)->isSpinnerShown());
    EXPECT_EQ(card()->findChild<ui::StatusNote*>()->text(), "Signing in...");
    QLineEdit* email = named<QLineEdit>("Email address");
    EXPECT_TRUE(email->isEnabled());
    EXPECT_FALSE(email->isReadOnly());
    // Puts the cursor at the end with nothing selected, so the "x" is appended instead of
    // replacing text or landing inside it.
    email->end(false);
    QTest::keyClicks(email, "x");
    // The typed letter must reach the controller too, not just the widget, while the login is
    // pending.
    EXPECT_EQ(screen->controller().emailField().text(), "ann@example.comx");

    login.open();
    settle();
    EXPECT_FALSE(chrome(*screen)->isSpinnerShown());
}

// Qt moves the focus on when the focused button is disabled. Arriving in the e-mail field as if by
// Tab, it would select the address, and the next key typed would replace it.
TEST_F(MainScreenTest, PressingSignInFromTheKeyboardDoesNotHandItsFocusToTheEmailField) {
    Gate login;
    api.loginGate = &login;
    // The login fails, so the same card stays and its button can take the focus back.
    api.loginError = accountError(401, "invalid_credentials", "Wrong e-mail or password.");
    show();
    QTest::keyClicks(named<QLineEdit>("Email address"), "ann@example.com");
    QTest::keyClicks(named<QLineEdit>("Password"), "secret");
    // Focus and the space key press the button without the mouse, so the focus is on it at the
    // moment it is disabled.
    button("Sign in")->setFocus();
    QTest::keyClick(button("Sign in"), Qt::Key_Space);
    settle();
    ASSERT_FALSE(button("Sign in")->isEnabled());
    QLineEdit* email = named<QLineEdit>("Email address");
    EXPECT_FALSE(email->hasFocus());
    EXPECT_FALSE(email->hasSelectedText());

    login.open();
    settle();
    EXPECT_TRUE(button("Sign in")->hasFocus()) << "the focus comes back";
    EXPECT_EQ(email->text(), "ann@example.com");
}

// A service that answers with a megabyte, turned around by a right-to-left override: the state
// keeps it whole, the window shows one short line of it, and the message bar a few lines at most.
TEST_F(MainScreenTest, AMegabyteMessageFromTheServiceIsShownShortAndInItsOwnDirection) {
    // The repeated line is 17 characters long, which makes 65536 x 17 = 1114112 characters after
    // the leading override.
    const QString message =
        QString::fromUtf16(u"\u202E") + QString("Try again later.\n").repeated(64 * 1024);
    api.loginError = accountError(503, "busy", message);
    show(600, 500);
    QTest::keyClicks(named<QLineEdit>("Email address"), "ann@example.com");
    QTest::keyClicks(named<QLineEdit>("Password"), "secret");
    QTest::mouseClick(button("Sign in"), Qt::LeftButton);
    settle();

    EXPECT_EQ(screen->controller().state().statusMessage, message);
    const QString status = card()->findChild<ui::StatusNote*>()->text();
    EXPECT_LE(status.size(), kShownTextLength);
    // The text starts with a plain "T", so the override is gone, and the line break after the
    // first sentence has become a space.
    EXPECT_TRUE(status.startsWith("Try again later. Try again later."));
    // The ellipsis tells the user that the text was cut.
    EXPECT_TRUE(status.endsWith(u'…'));
    auto* bar = screen->findChild<SolvekMessageBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(), status);
    // The shortened text may still wrap in a window 600 wide, so the bar limits its lines as well
    // as its characters.
    EXPECT_LE(bar->shownLines().size(), SolvekMessageBar::kMostLines);
    EXPECT_TRUE(bar->shownLines().last().endsWith(u'…'));
    // However long the message, the bar must leave most of the window to the card: in one 500 high
    // it stays below 166.
    EXPECT_LT(bar->height(), screen->height() / 3);
}

// The host cuts the core's last words to 300 bytes; as many lines as fit in them still make one
// line on the status line, not a card of a hundred and fifty.
TEST_F(MainScreenTest, ACoresReasonOfManyLinesIsOneLineOnTheStatusLine) {
    signedInAs("ann@example.com", "user", kRegions);
    // "x" and a line break, 150 times, make exactly 300 bytes.
    desktop.statusReply.lastError = QString("x\n").repeated(150);
    show(600, 500);
    runTask(screen->controller().refreshDesktopStatus(true));
    const QString status = card()->findChild<ui::StatusNote*>()->text();
    // Each break between two lines becomes one space and the last one is dropped: 150 letters and
    // 149 spaces, 299 characters in all.
    EXPECT_EQ(status, QString("x ").repeated(149) + "x");
}

TEST_F(MainScreenTest, TheWindowOpensItsRegionListForTheTrayOnlyWhenItCanBeChosen) {
    signedInAs("ann@example.com", "user", kRegions);
    show();
    ui::RegionListPopup* list = screen->openRegionList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    list->close();
    settle();
    desktop.statusReply.isRunning = true;
    // The screen follows the controller's state, so changing the fake's reply has no effect on it
    // until the status is read again.
    runTask(screen->controller().refreshDesktopStatus(true));
    EXPECT_EQ(screen->openRegionList(), nullptr) << "not while the tunnel runs";
}

// Covers all four combinations; the button belongs to a route that runs with nobody signed in, as
// the signed-in card has its own way to disconnect.
TEST_F(MainScreenTest, DisconnectLocalRouteOnlyWhileSignedOutAndRunning) {
    struct Case {
        bool signedIn;
        bool running;
        bool offered;
    };
    for (const Case& c : {Case{false, false, false}, Case{false, true, true},
                          Case{true, true, false}, Case{true, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.signedIn << c.running);
        sessions.stored.reset();
        if (c.signedIn) {
            signedInAs("ann@example.com", "user", kRegions);
        }
        desktop.statusReply.isRunning = c.running;
        show();
        EXPECT_EQ(button("Disconnect local route") != nullptr, c.offered);
    }

    // Drops the screen of the last row, which was signed in, before the fakes are set up for a
    // signed-out start.
    screen.reset();
    sessions.stored.reset();
    desktop.statusReply.isRunning = true;
    show();
    EXPECT_EQ(card()->findChild<ui::StatusNote*>()->text(),
              "A VPN route is still active. Sign in to refresh access or disconnect it.");
    QTest::mouseClick(button("Disconnect local route"), Qt::LeftButton);
    settle();
    EXPECT_TRUE(journal.contains("desktop.disconnect"));
    // Once the route is down the offer has to go too, although the user is still on the sign-in
    // card.
    EXPECT_EQ(button("Disconnect local route"), nullptr);
}

// The role is compared with its exact case: "Admin" is not "admin" and gets no user management.
// The other buttons do not depend on the role.
TEST_F(MainScreenTest, TheMainButtonFollowsTheTunnelAndOnlyAdministratorsManageUsers) {
    struct Case {
        QString role;
        bool running;
        QString mainButton;
        bool manageUsers;
    };
    for (const Case& c :
         {Case{"user", false, "Connect", false}, Case{"user", true, "Disconnect", false},
          Case{"admin", false, "Connect", true}, Case{"Admin", false, "Connect", false}}) {
        SCOPED_TRACE(testing::Message() << c.role.toStdString() << c.running);
        signedInAs("ann@example.com", c.role, kRegions);
        desktop.statusReply.isRunning = c.running;
        show();
        ASSERT_NE(button(c.mainButton), nullptr);
        EXPECT_EQ(button("Manage users") != nullptr, c.manageUsers);
        EXPECT_NE(button("Password"), nullptr);
        EXPECT_NE(button("Sign out"), nullptr);
    }
}

// Follows a whole round trip: the button's label changes after each answer from the host, and the
// same place then offers the opposite action.
TEST_F(MainScreenTest, TheMainButtonConnectsAndDisconnectsTheTunnel) {
    signedInAs("ann@example.com", "user", kRegions);
    show();
    QTest::mouseClick(button("Connect"), Qt::LeftButton);
    settle();
    EXPECT_TRUE(journal.contains("desktop.connect")) << journal.calls.join('\n').toStdString();
    ASSERT_NE(button("Disconnect"), nullptr);
    QTest::mouseClick(button("Disconnect"), Qt::LeftButton);
    settle();
    EXPECT_TRUE(journal.contains("desktop.disconnect"));
    EXPECT_NE(button("Connect"), nullptr);
}

// The host answers a connect once the core accepts connections; meanwhile the main button reads
// "Cancel connecting" and ends the wait.
TEST_F(MainScreenTest, TheMainButtonEndsAConnectStillWaitingForTheCore) {
    signedInAs("ann@example.com", "user", kRegions);
    // The fake leaves the connect unanswered until a disconnect arrives, so settle() returns with
    // the operation still pending.
    desktop.connectWaitsForDisconnect = true;
    show();
    QTest::mouseClick(button("Connect"), Qt::LeftButton);
    settle();
    EXPECT_EQ(card()->findChild<ui::StatusNote*>()->text(), "Starting Xray...");
    EXPECT_EQ(button("Disconnect"), nullptr) << "nothing runs yet that could be disconnected";
    QAbstractButton* stop = button("Cancel connecting");
    ASSERT_NE(stop, nullptr);
    // Other controls are disabled during an operation; this one has to stay usable, or the wait
    // could not be ended.
    EXPECT_TRUE(stop->isEnabled());
    EXPECT_FALSE(button("Sign out")->isEnabled()) << "the other controls wait";
    QTest::mouseClick(stop, Qt::LeftButton);
    settle();
    // Cancelling uses the same host call as an ordinary disconnect.
    EXPECT_TRUE(journal.contains("desktop.disconnect"));
    // A connect ended by the user is reported as a plain disconnect, not as a failure, and the
    // button is ready for another try.
    EXPECT_EQ(card()->findChild<ui::StatusNote*>()->text(), "Disconnected.");
    ASSERT_NE(button("Connect"), nullptr);
    EXPECT_TRUE(button("Connect")->isEnabled());
}

// The version needs both a running tunnel and a reported version: the last case has "25.4.30" in
// the reply but shows nothing, because the tunnel is down.
TEST_F(MainScreenTest, TheSignedInCardNamesTheCoreVersionWhileConnected) {
    struct Case {
        bool running;
        std::optional<QString> version;
        QString shown;
    };
    for (const Case& c : {Case{true, "25.4.30", "Xray 25.4.30"}, Case{true, std::nullopt, ""},
                          Case{false, "25.4.30", ""}}) {
        SCOPED_TRACE(testing::Message() << c.running << c.shown.toStdString());
        signedInAs("ann@example.com", "user", kRegions);
        // Replaces the whole reply, so nothing set for the previous row carries over.
        desktop.statusReply =
            DesktopSessionStatus{.isRunning = c.running, .xrayVersion = c.version};
        show();
        auto* signedIn = qobject_cast<ui::SignedInCard*>(card());
        ASSERT_NE(signedIn, nullptr);
        EXPECT_EQ(signedIn->shownXrayVersion(), c.shown);
        // Looked up by name as well: with no version to show, there must be no visible trace of
        // the label either.
        EXPECT_EQ(named(QStringLiteral("Xray 25.4.30")) != nullptr, !c.shown.isEmpty());
    }
}

TEST_F(MainScreenTest, BesideTheCoreVersionTheCardShowsTheServersAnswerToTheCheck) {
    using namespace std::chrono_literals;
    signedInAs("ann@example.com", "user", kRegions);
    desktop.connectReply = DesktopSessionStatus{.isRunning = true, .xrayVersion = "25.4.30"};
    // Holds the server check after the connect has succeeded, which makes the moment between the
    // two visible.
    Gate gate;
    tunnelProbe.gate = &gate;
    show();
    QTest::mouseClick(button("Connect"), Qt::LeftButton);
    settle();
    auto* signedIn = qobject_cast<ui::SignedInCard*>(card());
    ASSERT_NE(signedIn, nullptr);
    EXPECT_EQ(signedIn->findChild<ui::StatusNote*>()->text(), "Checking the VPN server...");
    // Until the check answers there is no time to show, even though the tunnel already runs.
    EXPECT_EQ(signedIn->shownServerAnswer(), "");
    gate.open();
    settle();
    EXPECT_EQ(signedIn->shownServerAnswer(), "VPN server answered in 84 ms");
    EXPECT_NE(named(QStringLiteral("VPN server answered in 84 ms")), nullptr);
    EXPECT_EQ(signedIn->shownXrayVersion(), "Xray 25.4.30");

    QTest::mouseClick(button("Disconnect"), Qt::LeftButton);
    settle();
    // The time belongs to one connection and must not outlive it, or the next one would begin with
    // an old figure.
    EXPECT_EQ(signedIn->shownServerAnswer(), "");
    tunnelProbe.result = TunnelNotAnswered{"Connection closed"};
    QTest::mouseClick(button("Connect"), Qt::LeftButton);
    settle();
    EXPECT_EQ(signedIn->shownServerAnswer(), "") << "no answer, no time";
    // A check without an answer does not end the tunnel: the version stays beside the missing
    // time.
    EXPECT_EQ(signedIn->shownXrayVersion(), "Xray 25.4.30");
}

TEST_F(MainScreenTest, OpeningTheRegionListMeasuresEachRegionAndShowsItsLatency) {
    using namespace std::chrono_literals;
    signedInAs("ann@example.com", "user", kRegions);
    // Just one of the two regions gets a latency, so the other shows what the list does without
    // one: a dash.
    latencyProbe.latencies = {{"fra.vpn.example", 42ms}};
    show();
    auto* selector = named<ui::RegionSelector>("Server region");
    ASSERT_NE(selector, nullptr);
    // Showing the screen must not probe the servers; opening the list is what starts the
    // measuring.
    EXPECT_TRUE(latencyProbe.measured.isEmpty());

    QTest::mouseClick(selector, Qt::LeftButton);
    settle();
    ASSERT_NE(selector->list(), nullptr);
    // Both regions are measured, in the order of the list, each at its host and port.
    EXPECT_EQ(latencyProbe.measured, (QStringList{"fra.vpn.example:443", "hel.vpn.example:443"}));
    EXPECT_EQ(regionRows(selector->model()), (QStringList{"Region fra\t42 ms", "Region hel\t—"}));
    selector->list()->close();
    settle();
}

TEST_F(MainScreenTest, ALongEmailIsCutToOneLineInTheWindowBar) {
    // 120 letters and the 12 characters of "@example.com" make 132, far more than a bar 699 wide
    // can show.
    const QString email = QString(120, 'a') + "@example.com";
    signedInAs(email, "user", kRegions);
    show(699);
    ui::WindowChromeBar* bar = chrome(*screen);
    // The bar keeps the full address and cuts only what it draws, so both are checked separately.
    EXPECT_EQ(bar->accountLine(), email);
    const QString shown = bar->shownAccountLine();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_LT(shown.size(), email.size());
    EXPECT_FALSE(shown.contains('\n'));
    // The long address must not push the bar wider than the window.
    EXPECT_LE(bar->geometry().right(), screen->width());
}

TEST_F(MainScreenTest, EveryControlHasANameAndTabRunsThroughTheSignInCardInOrder) {
    // A running tunnel adds the third control, "Disconnect local route", to the sign-in card.
    desktop.statusReply.isRunning = true;
    show();
    for (QWidget* widget : screen->findChildren<QWidget*>()) {
        // The focus policy is a set of bits, so this also takes in widgets that accept the mouse
        // or wheel besides Tab. A widget with a focus proxy passes the focus on, so the name that
        // matters is the proxy's.
        if (widget->isVisible() && (widget->focusPolicy() & Qt::TabFocus) &&
            widget->focusProxy() == nullptr) {
            EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->metaObject()->className();
        }
    }
    QLineEdit* email = named<QLineEdit>("Email address");
    email->setFocus();
    QStringList order;
    for (int i = 0; i < 3; ++i) {
        // Each Tab goes to whichever widget has the focus by then, so the three presses walk the
        // chain one step at a time from the e-mail field.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->accessibleName();
    }
    EXPECT_EQ(order, (QStringList{"Password", "Sign in", "Disconnect local route"}));
}

}  // namespace
}  // namespace tamrel::test
