// The tray icon: what it shows for each state of the workbench, its menu's entries going to the
// controller, and the window it brings to the front and closes.

#include "ui/tray/system_tray.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTranslator>
#include <set>

#include "app/workbench/workbench_fixture.h"
#include "ui/language/app_language.h"
#include "ui/tray/tray_icons.h"
#include "ui/tray/tray_view.h"

namespace tamrel::test {
namespace {

using ui::TrayStatus;

// Builds the common starting point of the TrayView tests: loaded, signed in, nothing running. The
// tests then change just the fields they are about, so an expected value traces back to a few
// assignments. `selectedId` is not checked against `regions`.
WorkbenchState signedInState(QList<VpnServerOption> regions, const QString& selectedId) {
    WorkbenchState state{VpnDraft(kWorkbenchDefaults).copyWith({.selectedRegionId = selectedId})};
    state.loading = false;
    state.session = sampleSession("ann@example.com", "user", regions);
    // The move comes last because the line above still reads `regions` to build the session;
    // swapped, the session would be made from a moved-from list.
    state.regions = std::move(regions);
    return state;
}

// Each row takes a fresh signed-in state with regions a and b, b selected, lets `arrange` alter
// it, and compares what trayViewOf makes of it. Neighbouring rows often differ in one field, which
// shows what that field decides.
TEST(TrayViewTest, FollowsTheTunnelAndTheAccount) {
    const QList<VpnServerOption> two{sampleRegion("a"), sampleRegion("b")};
    struct Row {
        const char* name;
        std::function<void(WorkbenchState&)> arrange;
        TrayStatus status;
        QString toolTip;
        bool offersDisconnect;
        bool tunnelActionEnabled;
        bool regionsEnabled;
    } rows[] = {
        {"signed in", [](WorkbenchState&) {}, TrayStatus::disconnected, "Tamrel — Disconnected",
         false, true, true},
        {"connected", [](WorkbenchState& s) { s.desktopStatus.isRunning = true; },
         TrayStatus::connected, "Tamrel — Connected (Region b)", true, true, false},
        {"connecting",
         [](WorkbenchState& s) {
             // Without `tunnelStartWaiting` the start cannot be ended: the entry stays a disabled
             // connect. The next row adds that one flag, and the entry becomes an enabled
             // disconnect while status and tool tip stay the same.
             s.busy = true;
             s.tunnelChange = TunnelChange::starting;
         },
         TrayStatus::connecting, "Tamrel — Connecting (Region b)…", false, false, false},
        // The host waits for the core to accept connections: the wait can be ended.
        {"connecting, waiting for the core",
         [](WorkbenchState& s) {
             s.busy = true;
             s.tunnelChange = TunnelChange::starting;
             s.tunnelStartWaiting = true;
         },
         TrayStatus::connecting, "Tamrel — Connecting (Region b)…", true, true, false},
        {"disconnecting",
         [](WorkbenchState& s) {
             // The tunnel still counts as running while it stops, so the change in progress has to
             // win over `isRunning`; otherwise the tool tip would read "Connected (Region b)". The
             // entry keeps offering the disconnect but is disabled, and the status is `connecting`
             // in this direction too.
             s.busy = true;
             s.tunnelChange = TunnelChange::stopping;
             s.desktopStatus.isRunning = true;
         },
         TrayStatus::connecting, "Tamrel — Disconnecting…", true, false, false},
        {"busy with the account", [](WorkbenchState& s) { s.busy = true; },
         TrayStatus::disconnected, "Tamrel — Disconnected", false, false, false},
        {"ended with the host's reason",
         [](WorkbenchState& s) { s.desktopStatus.lastError = "Xray exited with status 9."; },
         TrayStatus::failed, "Tamrel — Disconnected: Xray exited with status 9.", false, true,
         true},
        {"blank reason", [](WorkbenchState& s) { s.desktopStatus.lastError = "  "; },
         TrayStatus::disconnected, "Tamrel — Disconnected", false, true, true},
        // Connected means the VPN server answered the check.
        {"checking the server",
         [](WorkbenchState& s) {
             // `isRunning` alone gives `connected`, as in the second row. The pending check holds
             // the status at `connecting`, yet the tunnel can already be disconnected.
             s.desktopStatus.isRunning = true;
             s.tunnelCheck = TunnelChecking{};
         },
         TrayStatus::connecting, "Tamrel — Checking the VPN server (Region b)…", true, true, false},
        {"the server did not answer",
         [](WorkbenchState& s) {
             // The probe's own reason, "Connection closed", is left out of the tool tip; the text
             // just says that there was no answer.
             s.desktopStatus.isRunning = true;
             s.tunnelCheck = TunnelNotAnswered{"Connection closed"};
         },
         TrayStatus::warning, "Tamrel — Connected (Region b), but the VPN server did not answer",
         true, true, false},
        {"stale region id",
         [](WorkbenchState& s) {
             // The id "gone" matches neither a nor b, so the text falls back to the first region
             // in the list, Region a, instead of showing an empty name.
             s.draft = s.draft.copyWith({.selectedRegionId = "gone"});
             s.desktopStatus.isRunning = true;
         },
         TrayStatus::connected, "Tamrel — Connected (Region a)", true, true, false},
        {"signed out", [](WorkbenchState& s) { s.session.reset(); }, TrayStatus::disconnected,
         "Tamrel — Disconnected", false, false, false},
        // Like "Disconnect local route" in the window.
        {"signed out, route still active",
         [](WorkbenchState& s) {
             // Dropping the session leaves `state.regions` filled, but the tool tip no longer
             // names a region. The disconnect must stay enabled, or a running tunnel could not be
             // ended from the tray after signing out.
             s.session.reset();
             s.desktopStatus.isRunning = true;
         },
         TrayStatus::connected, "Tamrel — Connected", true, true, false},
        {"signed out, route being checked",
         [](WorkbenchState& s) {
             s.session.reset();
             s.desktopStatus.isRunning = true;
             s.tunnelCheck = TunnelChecking{};
         },
         TrayStatus::connecting, "Tamrel — Checking the VPN server…", true, true, false},
        {"signed out, the server did not answer",
         [](WorkbenchState& s) {
             s.session.reset();
             s.desktopStatus.isRunning = true;
             s.tunnelCheck = TunnelNotAnswered{"Connection closed"};
         },
         TrayStatus::warning, "Tamrel — Connected, but the VPN server did not answer", true, true,
         false},
        {"signed out, route starting",
         [](WorkbenchState& s) {
             // The same start as in the signed-in "connecting" row; with no session the text loses
             // its "(Region b)".
             s.session.reset();
             s.busy = true;
             s.tunnelChange = TunnelChange::starting;
         },
         TrayStatus::connecting, "Tamrel — Connecting…", false, false, false},
        {"loading",
         [](WorkbenchState& s) {
             // Loading with no session has a text of its own, which takes precedence over the
             // "Disconnected" of the plain signed-out row.
             s.loading = true;
             s.session.reset();
         },
         TrayStatus::disconnected, "Tamrel — Loading…", false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WorkbenchState state = signedInState(two, "b");
        row.arrange(state);
        const ui::TrayView view = ui::trayViewOf(state, {});
        EXPECT_EQ(view.status, row.status);
        EXPECT_EQ(view.toolTip, row.toolTip);
        EXPECT_EQ(view.offersDisconnect, row.offersDisconnect);
        EXPECT_EQ(view.tunnelActionEnabled, row.tunnelActionEnabled);
        EXPECT_EQ(view.regionsEnabled, row.regionsEnabled);
        // `arrange` never clears `state.regions`, so the view has to drop the list by itself when
        // there is no session. With a session both regions are there, even in rows where choosing
        // one is disabled.
        EXPECT_EQ(view.regions.isEmpty(), !state.session.has_value());
    }
}

// Each tool tip is one text for a translator, the region a placeholder in it: a language puts
// the region and the product's name where its word order wants them.
TEST(TrayViewTest, ATranslationPlacesTheRegionWithinItsSentence) {
    class ReorderingTranslator : public QTranslator {
    public:
        // A QTranslator with no loaded file reports itself as empty, and installTranslator then
        // returns false and announces no language change. This one makes its texts in code, so it
        // has to say otherwise.
        bool isEmpty() const override { return false; }
        QString translate(const char* context, const char* source, const char*,
                          int) const override {
            // A null string tells Qt that this translator has no text, so the lookup goes on and
            // ends at the source text. The hash lookup below gives the same null string for a
            // source it does not hold.
            if (qstrcmp(context, "TrayView") != 0)
                return {};
            // The two texts nest: "Connected (%1)" with Region b becomes "[Region b] verbunden",
            // and that fills "%1 :Tamrel" to give "[Region b] verbunden :Tamrel". A tool tip glued
            // together from fragments could not come out in this order.
            const QHash<QString, QString> texts{{"Tamrel — %1", "%1 :Tamrel"},
                                                {"Connected (%1)", "[%1] verbunden"}};
            return texts.value(QString::fromUtf8(source));
        }
    } translator;
    QCoreApplication::installTranslator(&translator);
    WorkbenchState state = signedInState({sampleRegion("a"), sampleRegion("b")}, "b");
    state.desktopStatus.isRunning = true;
    // The text is made while the translator is installed and kept in a string, so the translator
    // can be taken out of the shared application before the comparison.
    const QString toolTip = ui::trayViewOf(state, {}).toolTip;
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(toolTip, "[Region b] verbunden :Tamrel");
}

TEST(TrayViewTest, TheTunnelEntryNamesWhatItDoes) {
    struct Row {
        bool running;
        bool startWaiting;
        QString text;
    } rows[] = {
        {false, false, "Connect"}, {true, false, "Disconnect"}, {false, true, "Cancel connecting"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        WorkbenchState state = signedInState({sampleRegion("a")}, "a");
        state.desktopStatus.isRunning = row.running;
        // A waiting start is `busy` with `tunnelStartWaiting`; `tunnelChange` keeps its default
        // here. "Cancel connecting" therefore has to follow from the waiting flag, without
        // `TunnelChange::starting` being set.
        state.busy = row.startWaiting;
        state.tunnelStartWaiting = row.startWaiting;
        EXPECT_EQ(ui::trayViewOf(state, {}).tunnelActionText, row.text);
    }
}

TEST(TrayViewTest, ListsTheRegionsWithTheSelectedOneAndTheirNotes) {
    // The id b is there twice on purpose. Both entries get the note for b, but just the first is
    // marked as selected, so the menu does not show two checks. The note for "gone" belongs to no
    // region and is dropped.
    WorkbenchState state =
        signedInState({sampleRegion("a"), sampleRegion("b"), sampleRegion("b")}, "b");
    const ui::TrayView view = ui::trayViewOf(state, {{"b", "42 ms"}, {"gone", "1 ms"}});
    const QList<ui::TrayRegionItem> expected{{"a", "Region a", false},
                                             {"b", "Region b · 42 ms", true},
                                             {"b", "Region b · 42 ms", false}};
    EXPECT_EQ(view.regions, expected);

    // Measured latencies show where no note is set; a set note wins.
    state.regionLatencies.insert("a", RegionLatency(std::nullopt));
    // The two kinds of result: a latency without a value shows as "—" for region a, and one of 7
    // ms shows as "7 ms" for both entries of b.
    state.regionLatencies.insert("b", RegionLatency(std::chrono::milliseconds(7)));
    const QList<ui::TrayRegionItem> measured{{"a", "Region a · —", false},
                                             {"b", "Region b · 7 ms", true},
                                             {"b", "Region b · 7 ms", false}};
    EXPECT_EQ(ui::trayViewOf(state, {}).regions, measured);
    // Index 1 is the first b. Its note replaces the measured 7 ms rather than standing beside it.
    EXPECT_EQ(ui::trayViewOf(state, {{"b", "note"}}).regions[1].text, "Region b · note");
}

// Gives the ids r0 to r(count - 1) in order, so a test can tell a region's position from its id; a
// count of 0 gives an empty list.
QList<VpnServerOption> numberedRegions(int count) {
    QList<VpnServerOption> list;
    for (int i = 0; i < count; ++i)
        list << sampleRegion(QStringLiteral("r%1").arg(i));
    return list;
}

// Rows sit around the limit of ten. With 11 regions and r3 selected, r10 is left out and `more` is
// true. With r10 selected it is added as an eleventh entry, nothing is left over and `more` is
// false. With 10,000 regions, r7000 comes after r9, out of its place in the full list.
TEST(TrayViewTest, ListsTheFirstTenAndTheSelectedRegionAndOffersTheRestInTheWindow) {
    const struct {
        int count;
        const char* selected;
        QStringList listed;
        bool more;
    } rows[] = {
        {10, "r9", {"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9"}, false},
        {11, "r3", {"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9"}, true},
        {10'000,
         "r7000",
         {"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9", "r7000"},
         true},
        {11, "r10", {"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9", "r10"}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.selected);
        const ui::TrayView view = ui::trayViewOf(
            signedInState(numberedRegions(row.count), QString::fromLatin1(row.selected)), {});
        QStringList listed;
        QStringList checked;
        for (const ui::TrayRegionItem& item : view.regions) {
            listed << item.id;
            // Selected entries are collected instead of stopping at the first, so the comparison
            // below fails both when none is marked and when more than one is.
            if (item.selected)
                checked << item.id;
        }
        EXPECT_EQ(listed, row.listed);
        EXPECT_EQ(checked, QStringList{row.selected});
        EXPECT_EQ(view.moreRegions, row.more);
    }
}

// What the host and the core say is cut before it reaches the tray's texts.
TEST(TrayViewTest, OutsideTextsAreShownShortAndWithoutDirectionControls) {
    QList<VpnServerOption> regions{sampleRegion("a")};
    // U+202E turns the text after it right to left, which could make a label read as something
    // else. The thousand letters behind it force the label to be cut as well.
    regions[0].label = QString::fromUtf16(u"\u202Eevil") + QString(1000, 'x');
    WorkbenchState state = signedInState(regions, "a");
    state.regionLatencies.insert("a", RegionLatency(std::chrono::milliseconds(5)));
    // Ten characters repeated 10,000 times make 100,000, with a line break in each repeat. The
    // tool tip has to come out at 400 characters or fewer, on one line.
    state.desktopStatus.lastError = QString("core said\n").repeated(10'000);
    const ui::TrayView view = ui::trayViewOf(state, {});
    ASSERT_EQ(view.regions.size(), 1);
    EXPECT_FALSE(view.regions[0].text.contains(QChar(0x202E)));
    // The cut mark comes before the latency, so the label has to be shortened first and the
    // latency added afterwards; cutting the finished text would lose the "5 ms".
    EXPECT_TRUE(view.regions[0].text.endsWith(u"… · 5 ms")) << "the latency stays in view";
    EXPECT_LE(view.toolTip.size(), 400);
    EXPECT_FALSE(view.toolTip.contains(u'\n'));
}

TEST(TrayIconTest, EachStateHasItsOwnPictureAtTraySize) {
    // Equal pictures fall together in a set, so a final size of five proves that no two states
    // look alike.
    std::set<QByteArray> pictures;
    for (const TrayStatus status :
         {TrayStatus::disconnected, TrayStatus::connecting, TrayStatus::connected,
          TrayStatus::warning, TrayStatus::failed}) {
        const QImage image = ui::trayIconImage(status, 22);
        EXPECT_EQ(image.size(), QSize(22, 22));
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "transparent around the tile";
        // This constructor copies the pixels. The copy is needed because `image` is gone at the
        // end of the loop's turn, while the set is read after the loop.
        pictures.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()),
                                   static_cast<qsizetype>(image.sizeInBytes())));
        EXPECT_FALSE(ui::trayIcon(status).availableSizes().isEmpty());
    }
    EXPECT_EQ(pictures.size(), 5u);
}

// Runs a real tray on the fixture's controller and fake services. Tests act through menu entries
// or by emitting Qt's signals, call settle() to let the queued work run, and then look at the
// tray, the state or the journal.
class SystemTrayTest : public WorkbenchFixture {
protected:
    // Members are destroyed in reverse order: the tray goes before the window it points to, and
    // both go before the controller in the base class.
    QWidget window;
    std::unique_ptr<ui::SystemTray> tray;

    void SetUp() override { restart(); }

    // A fresh signed-in controller with its tray.
    void restart() {
        // The old tray was built on the controller that start() replaces, so it goes first.
        tray.reset();
        // The sign-in is stored before start() so that the new controller finds it. No region is
        // chosen here; the tests count on the last one, b, being selected.
        storeSignedIn("ann@example.com", "user", {sampleRegion("a"), sampleRegion("b")});
        start();
        tray = std::make_unique<ui::SystemTray>(*workbench, &window, nullptr, kOpenLimit);
    }

    // How long the tray lets an open region menu count without word of its closing. It is kept
    // short because a test waits past it for real.
    static constexpr std::chrono::milliseconds kOpenLimit{100};

    // Finds an entry by its exact text, in the tray's own menu when `menu` is null. Hidden entries
    // are found too, so visibility needs its own check. A miss records a failure without ending
    // the test and returns null, which is why some callers assert on the result before using it.
    QAction* entry(const QString& text, QMenu* menu = nullptr) const {
        for (QAction* action : (menu != nullptr ? menu : &tray->menu())->actions()) {
            if (action->text() == text)
                return action;
        }
        ADD_FAILURE() << "no entry " << text.toStdString();
        return nullptr;
    }
    // Looks for the English text, so it works while the menu is in English; the language test
    // finds the translated entry itself.
    QMenu* regionMenu() const { return entry("Server region")->menu(); }
};

TEST_F(SystemTrayTest, ConnectsAndDisconnectsThroughTheController) {
    EXPECT_EQ(tray->icon().toolTip(), "Tamrel — Disconnected");
    // An icon's cache key changes with its content, so comparing keys shows that the picture was
    // replaced without comparing pixels.
    const qint64 disconnectedPicture = tray->icon().icon().cacheKey();
    entry("Connect")->trigger();
    settle();
    EXPECT_TRUE(journal.contains("desktop.connect"));
    EXPECT_EQ(tray->icon().toolTip(), "Tamrel — Connected (Region b)");
    EXPECT_NE(tray->icon().icon().cacheKey(), disconnectedPicture);
    for (QAction* region : regionMenu()->actions())
        EXPECT_FALSE(region->isEnabled()) << "the region stays while connected";

    // The tunnel entry is looked up again by its new text, which also checks that the text changed
    // after the connect.
    entry("Disconnect")->trigger();
    settle();
    EXPECT_TRUE(journal.contains("desktop.disconnect"));
    EXPECT_EQ(tray->icon().toolTip(), "Tamrel — Disconnected");
    EXPECT_TRUE(entry("Connect")->isEnabled());
}

TEST_F(SystemTrayTest, TheMenuSaysHowFastTheServerAnsweredAndThePictureWarnsWhenItDidNot) {
    using namespace std::chrono_literals;
    const QString answered = QStringLiteral("VPN server answered in 84 ms");
    entry("Connect")->trigger();
    settle();
    QAction* note = entry(answered);
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_FALSE(note->isEnabled()) << "it only says";
    // Positions start at 0, so index 1 is directly below the tunnel entry.
    EXPECT_EQ(tray->menu().actions().indexOf(note), 1) << "under the tunnel entry";
    const qint64 connectedPicture = tray->icon().icon().cacheKey();

    entry("Disconnect")->trigger();
    settle();
    // The entry found earlier is still used: the note is hidden, not removed from the menu, so the
    // pointer stays good through the second connect.
    EXPECT_FALSE(note->isVisible());
    // Set before the second connect, whose check then reads this result. The tunnel runs but the
    // server gives no answer, so the status is `warning` and there is no time for the note to
    // show.
    tunnelProbe.result = TunnelNotAnswered{"Connection closed"};
    entry("Connect")->trigger();
    settle();
    EXPECT_EQ(tray->view().status, TrayStatus::warning);
    EXPECT_NE(tray->icon().icon().cacheKey(), connectedPicture);
    EXPECT_FALSE(note->isVisible());
}

TEST_F(SystemTrayTest, DisconnectEndsAConnectStillWaitingForTheCore) {
    // Makes the fake host keep the connect pending until a disconnect comes, which holds the
    // controller in the waiting state long enough to use the menu.
    desktop.connectWaitsForDisconnect = true;
    entry("Connect")->trigger();
    settle();
    ASSERT_TRUE(state().tunnelStartWaiting);
    QAction* cancel = entry("Cancel connecting");
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(cancel->isEnabled());
    cancel->trigger();
    settle();
    // Exactly one disconnect: ending the wait must not be followed by a second one when the
    // pending connect returns.
    EXPECT_EQ(journal.calls.count("desktop.disconnect"), 1);
    EXPECT_FALSE(state().busy);
    EXPECT_EQ(state().statusMessage, "Disconnected.");
    EXPECT_EQ(tray->icon().toolTip(), "Tamrel — Disconnected");
    EXPECT_TRUE(entry("Connect")->isEnabled());
}

TEST_F(SystemTrayTest, ChoosingARegionMovesTheRecordAndNotesShowBesideLabels) {
    // Changed in place: a host showing the menu sees changed entries, not a new menu.
    const QList<QAction*> entries = regionMenu()->actions();
    QAction* a = entry("Region a", regionMenu());
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->isChecked());
    EXPECT_TRUE(entry("Region b", regionMenu())->isChecked());
    a->trigger();
    settle();
    EXPECT_EQ(state().draft.selectedRegionId(), "a");
    // The choice has to reach the stored settings as well as the state, or it would be lost at the
    // next start.
    EXPECT_EQ(settings.stored.selectedRegionId(), "a");
    EXPECT_TRUE(entry("Region a", regionMenu())->isChecked());

    tray->setRegionNote("b", "42 ms");
    EXPECT_NE(entry("Region b · 42 ms", regionMenu()), nullptr);
    // An empty note takes the note away, and the separator goes with it: the text is "Region b"
    // again.
    tray->setRegionNote("b", "");
    EXPECT_NE(entry("Region b", regionMenu()), nullptr);
    EXPECT_EQ(regionMenu()->actions(), entries);
    EXPECT_FALSE(entry("Region b", regionMenu())->isChecked());
}

TEST_F(SystemTrayTest, AnOpenRegionMenuIsMeasuredAndShowsTheLatencies) {
    // The fake's results are keyed by server address, not by region id; index 1 is region b.
    latencyProbe.latencies = {
        {state().regions[1].address, RegionLatency(std::chrono::milliseconds(42))}};
    EXPECT_TRUE(latencyProbe.measured.isEmpty());
    // The signal is emitted by hand, which stands for opening the menu without putting a popup on
    // the screen. The check above shows that nothing was measured before it.
    emit regionMenu()->aboutToShow();
    settle();
    EXPECT_FALSE(latencyProbe.measured.isEmpty());
    EXPECT_NE(entry("Region b · 42 ms", regionMenu()), nullptr);
    emit regionMenu()->aboutToHide();
}

// Hosts ask to show a menu more than once and may never say it closed; the measuring still
// ends, and never ends the window's list.
TEST_F(SystemTrayTest, TheRegionMenuCountsAsOneListThatEndsEvenUntold) {
    enum Step { show, hide, menuHide, waitPastLimit, windowListShown };
    // `measuring` is what the controller should report after the steps. In the last row the
    // window's list is open, and the tray hears more closings than openings; if it passed on each
    // one, it would end the window's list too, so the result must stay true.
    const struct {
        const char* name;
        std::vector<Step> steps;
        bool measuring;
    } rows[] = {
        {"shown", {show}, true},
        {"shown twice, closed once", {show, show, hide}, false},
        {"the whole menu closed", {show, show, menuHide}, false},
        {"never told of its end", {show, show, waitPastLimit}, false},
        {"shown again after it ended", {show, hide, show}, true},
        {"ends without a start leave the window's list",
         {windowListShown, hide, menuHide, show, show, hide, hide, waitPastLimit},
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new controller for each row, so that lists left open by one row do not count in the
        // next.
        restart();
        for (const Step step : row.steps) {
            switch (step) {
                case show:
                    emit regionMenu()->aboutToShow();
                    break;
                case hide:
                    emit regionMenu()->aboutToHide();
                    break;
                case menuHide:
                    emit tray->menu().aboutToHide();
                    break;
                case waitPastLimit:
                    // Waits 300 ms against a limit of 100 ms, with the event loop running so that
                    // the tray's timer can fire.
                    QTest::qWait(static_cast<int>(3 * kOpenLimit.count()));
                    break;
                case windowListShown:
                    // Goes straight to the controller, as a list that does not belong to the tray.
                    // No step closes it, so it should outlast everything the tray does.
                    workbench->regionListShown();
                    break;
            }
        }
        EXPECT_EQ(workbench->measuringRegionLatency(), row.measuring);
        tray.reset();
        // The "shown" row is the telling one: it measures before the tray is destroyed and must
        // not afterwards. Where the window's list was shown, measuring goes on without the tray.
        EXPECT_EQ(workbench->measuringRegionLatency(), row.steps.front() == windowListShown)
            << "a tray that goes ends its list";
    }
}

TEST_F(SystemTrayTest, AllRegionsOpensTheWindowsListAndTheListedOnesAreMeasuredFirst) {
    tray.reset();
    // The last region is the selected one.
    storeSignedIn("ann@example.com", "user", numberedRegions(60));
    start();
    tray = std::make_unique<ui::SystemTray>(*workbench, &window, nullptr, kOpenLimit);
    int opened = 0;
    tray->setOpenRegionList([&opened] { ++opened; });
    const QList<QAction*> entries = regionMenu()->actions();
    // The ids run from r0 to r59: r0 to r9 at 0 to 9, the selected r59 at 10, the separator at 11
    // and "All regions…" at 12. The assert guards the fixed indexes used below.
    ASSERT_EQ(entries.size(), 13) << "ten regions, the selected one, a separator, All regions…";
    EXPECT_TRUE(entries[10]->isChecked());
    EXPECT_TRUE(entries[11]->isSeparator());

    emit regionMenu()->aboutToShow();
    settle();
    // Eleven regions are listed, so r59 has to be among the first eleven measured, although it is
    // last of the sixty. The order within those eleven is left open.
    EXPECT_TRUE(latencyProbe.measured.mid(0, 11).contains("r59.vpn.example:443"));
    emit regionMenu()->aboutToHide();

    // Hidden first, so that its being visible afterwards can be put down to the menu entry.
    window.hide();
    entry("All regions…", regionMenu())->trigger();
    EXPECT_TRUE(window.isVisible());
    // The window shows at once, but the callback is counted after the queued work has run, and
    // must have been called exactly once.
    settle();
    EXPECT_EQ(opened, 1);
}

TEST_F(SystemTrayTest, SigningOutDisablesConnectAndTheRegions) {
    // The menu is read after the sign-out has finished. The connect entry keeps its text and its
    // place and is merely disabled.
    runTask(workbench->signOut());
    EXPECT_FALSE(entry("Connect")->isEnabled());
    EXPECT_FALSE(entry("Server region")->isEnabled());
}

TEST_F(SystemTrayTest, AClickOrShowBringsTheWindowBackAndQuitClosesIt) {
    window.showMinimized();
    // `Trigger` is a plain click on the icon. The window was minimized, so it has to be restored
    // as well as shown.
    emit tray->icon().activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());

    window.hide();
    entry("Show Tamrel")->trigger();
    EXPECT_TRUE(window.isVisible());

    entry("Quit")->trigger();
    EXPECT_TRUE(window.isVisible()) << "closed only once the menu's handling is over";
    // Lets the queued close run. The check before it needs the window still open, so no settle()
    // may come between the trigger and that check.
    settle();
    EXPECT_FALSE(window.isVisible());
}

// The menu takes a new language while it is there: its fixed entries, the tunnel's and the
// regions' own.
TEST_F(SystemTrayTest, TheMenuSpeaksANewLanguageAtOnce) {
    ui::AppLanguage language;
    language.apply(QStringLiteral("ru"));
    settle();
    // Looks up the text in the context the tray translates it in: `SystemTray` for the fixed
    // entries, `TrayView` for the tunnel's. The inner check matters: without a translation the
    // English text would come back, and finding an unchanged entry would prove nothing.
    const auto russian = [](const char* context, const char* text) {
        const QString translated = QCoreApplication::translate(context, text);
        EXPECT_NE(translated, QString::fromUtf8(text)) << text;
        return translated;
    };
    EXPECT_NE(entry(russian("SystemTray", "Show Tamrel")), nullptr);
    EXPECT_NE(entry(russian("SystemTray", "Quit")), nullptr);
    EXPECT_NE(entry(russian("TrayView", "Connect")), nullptr);
    QMenu* regions = entry(russian("SystemTray", "Server region"))->menu();
    ASSERT_NE(regions, nullptr);
    EXPECT_FALSE(regions->actions().isEmpty());
    // Goes back to English and checks that the menu follows in this direction too. Other tests
    // find entries by their English texts, so the language should not stay changed.
    language.apply(QStringLiteral("en"));
    settle();
    EXPECT_NE(entry("Quit"), nullptr);
}

TEST_F(SystemTrayTest, OutlivingTheControllerDoesNothing) {
    // Destroys the controller while the tray and its menu live on. The calls below then have to do
    // nothing, and the journal, which belongs to the fixture, shows that no connect reached the
    // host.
    workbench.reset();
    entry("Connect")->trigger();
    tray->setRegionNote("a", "1 ms");
    settle();
    EXPECT_FALSE(journal.contains("desktop.connect"));
}

}  // namespace
}  // namespace tamrel::test
