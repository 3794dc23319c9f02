// Which Xray program Tamrel runs: the check when the settings open, a chosen file checked before
// it is stored, the bundled copy given back, and what a refusal or a failed save leaves.

#include "workbench/xray_program_settings.h"

#include <gtest/gtest.h>

#include "app/workbench/workbench_fixture.h"

namespace tamrel::test {
namespace {

const QString kTooOld =
    QStringLiteral("This Xray is version 25.1.30; Tamrel needs Xray 25.3.6 or newer.");
const QString kNotFound = QStringLiteral(
    "Xray runtime not found: /gone/xray. Rebuild the app bundle or set a manual Xray path in "
    "setup.");

std::exception_ptr refusal(const char* code, const QString& sentence) {
    return std::make_exception_ptr(ChannelCallException(code, sentence, engine::ChannelValue()));
}

class XrayProgramSettingsTest : public WorkbenchFixture {
protected:
    std::unique_ptr<XrayProgramSettings> program;

    // Started with `chosen` stored as the program to use ("" for none).
    void startWith(const QString& chosen) {
        settings.stored = settings.stored.copyWith({.xrayBinaryPath = chosen});
        start();
        program = std::make_unique<XrayProgramSettings>(*workbench, desktop, dialogs);
        journal.calls.clear();
    }
    const XrayProgramState& shown() const { return program->state(); }
    // The host refuses `path` with `error` and finds every other one.
    void refuse(const QString& path, std::exception_ptr error) {
        desktop.checkAnswer = [path, error](const QString& asked) {
            if (asked == path)
                std::rethrow_exception(error);
            return FakeDesktopApi::found(asked);
        };
    }
};

TEST_F(XrayProgramSettingsTest, TheCheckAsksAboutTheStoredChoiceOrTheHostsOwnSearch) {
    struct Row {
        const char* name;
        QString chosen;
        std::exception_ptr error;
        std::optional<XrayProgram> program;
        std::optional<QString> problem;
    } rows[] = {
        {"none chosen", "", nullptr, XrayProgram{FakeDesktopApi::kSearchedXray, "25.4.30"},
         std::nullopt},
        {"chosen", "/opt/xray/xray", nullptr, XrayProgram{"/opt/xray/xray", "25.4.30"},
         std::nullopt},
        {"chosen and gone", "/gone/xray", refusal("XRAY_NOT_FOUND", kNotFound), std::nullopt,
         kNotFound},
        {"too old", "/old/xray", refusal("XRAY_UNSUPPORTED", kTooOld), std::nullopt, kTooOld},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        startWith(row.chosen);
        if (row.error)
            refuse(row.chosen, row.error);
        Gate held;
        desktop.checkGate = &held;
        auto checking = program->check();
        EXPECT_TRUE(shown().working) << "the panel shows its progress text meanwhile";
        held.open();
        runTask(std::move(checking));
        desktop.checkGate = nullptr;
        EXPECT_EQ(journal.calls, QStringList{"desktop.checkXray " + row.chosen});
        EXPECT_FALSE(shown().working);
        EXPECT_EQ(shown().program, row.program);
        EXPECT_EQ(shown().programProblem, row.problem);
        EXPECT_EQ(settings.stored.xrayBinaryPath(), row.chosen) << "a check stores nothing";
        desktop.checkAnswer = nullptr;
    }
}

// A choice is checked first and stored before the shown record changes; the next connect hands
// it to the host.
TEST_F(XrayProgramSettingsTest, AnAcceptedChoiceIsStoredThenShownAndUsedByTheNextConnect) {
    storeSignedIn("ann@example.com", "user", {sampleRegion("a")});
    startWith("");
    runTask(program->check());
    dialogs.xrayProgram = QStringLiteral("/home/ann/xray-25.4/xray");
    journal.calls.clear();

    Gate saveHeld;
    settings.saveGate = &saveHeld;
    auto choosing = program->choose();
    settle();
    EXPECT_EQ(dialogs.xrayProgramAskedFrom, QStringList{"/opt/tamrel/xray/linux-x64"})
        << "the dialog opens where the program in use lies";
    EXPECT_EQ(journal.calls,
              (QStringList{"desktop.checkXray /home/ann/xray-25.4/xray", "settings.save"}));
    EXPECT_EQ(state().draft.xrayBinaryPath(), "") << "not shown before it is stored";
    EXPECT_TRUE(shown().working);
    saveHeld.open();
    runTask(std::move(choosing));
    settings.saveGate = nullptr;

    EXPECT_EQ(settings.stored.xrayBinaryPath(), "/home/ann/xray-25.4/xray");
    EXPECT_EQ(state().draft, settings.stored);
    EXPECT_EQ(shown().program, (XrayProgram{"/home/ann/xray-25.4/xray", "25.4.30"}));
    EXPECT_FALSE(shown().changeProblem);
    EXPECT_FALSE(shown().working);

    runTask(workbench->connect());
    ASSERT_TRUE(desktop.connectedWith);
    EXPECT_EQ(desktop.connectedWith->xrayBinaryPath(), "/home/ann/xray-25.4/xray");
    EXPECT_EQ(settings.stored.xrayBinaryPath(), "/home/ann/xray-25.4/xray")
        << "the connect's own save keeps the choice";
}

TEST_F(XrayProgramSettingsTest, ARefusedOrCancelledChoiceStoresNothing) {
    struct Row {
        const char* name;
        std::optional<QString> file;
        std::exception_ptr error;
        QStringList calls;
        std::optional<QString> problem;
    } rows[] = {
        {"cancelled", std::nullopt, nullptr, {}, std::nullopt},
        {"too old",
         "/old/xray",
         refusal("XRAY_UNSUPPORTED", kTooOld),
         {"desktop.checkXray /old/xray"},
         "The chosen file is not used. " + kTooOld},
        {"no Xray",
         "/usr/bin/true",
         refusal("XRAY_UNSUPPORTED", "/usr/bin/true does not look like Xray: it printed nothing."),
         {"desktop.checkXray /usr/bin/true"},
         "The chosen file is not used. /usr/bin/true does not look like Xray: it printed "
         "nothing."},
        {"no message",
         "/x",
         refusal("XRAY_UNSUPPORTED", ""),
         {"desktop.checkXray /x"},
         "The chosen file is not used. XRAY_UNSUPPORTED"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        startWith("/opt/xray/xray");
        runTask(program->check());
        if (row.file)
            refuse(*row.file, row.error);
        dialogs.xrayProgram = row.file;
        const VpnDraft before = settings.stored;
        journal.calls.clear();
        runTask(program->choose());
        EXPECT_EQ(journal.calls, row.calls);
        EXPECT_EQ(settings.stored, before);
        EXPECT_EQ(state().draft, before);
        EXPECT_EQ(shown().changeProblem, row.problem);
        EXPECT_EQ(shown().program, (XrayProgram{"/opt/xray/xray", "25.4.30"}))
            << "the program in use stays what it was";
        EXPECT_FALSE(shown().working);
        desktop.checkAnswer = nullptr;
    }
}

TEST_F(XrayProgramSettingsTest, TheBundledCopyIsStoredFirstThenLookedFor) {
    struct Row {
        const char* name;
        std::exception_ptr searchError;
        std::optional<XrayProgram> program;
        std::optional<QString> problem;
    } rows[] = {
        {"found", nullptr, XrayProgram{FakeDesktopApi::kSearchedXray, "25.4.30"}, std::nullopt},
        {"none beside Tamrel or on the search path", refusal("XRAY_NOT_FOUND", kNotFound),
         std::nullopt, kNotFound},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        startWith("/opt/xray/xray");
        runTask(program->check());
        if (row.searchError)
            refuse("", row.searchError);
        journal.calls.clear();
        runTask(program->useBundledCopy());
        EXPECT_EQ(journal.calls, (QStringList{"settings.save", "desktop.checkXray "}));
        EXPECT_EQ(settings.stored.xrayBinaryPath(), "");
        EXPECT_EQ(state().draft, settings.stored);
        EXPECT_EQ(shown().program, row.program);
        EXPECT_EQ(shown().programProblem, row.problem);
        EXPECT_FALSE(shown().changeProblem);
        desktop.checkAnswer = nullptr;
    }
}

TEST_F(XrayProgramSettingsTest, AFailedSaveSaysSoAndChangesNothing) {
    struct Row {
        const char* name;
        std::function<QCoro::Task<>(XrayProgramSettings&)> change;
        QString problem;
    } rows[] = {
        {"choice", [](XrayProgramSettings& p) { return p.choose(); },
         "Tamrel could not store the choice, so nothing changed. The disk is full."},
        {"bundled copy", [](XrayProgramSettings& p) { return p.useBundledCopy(); },
         "Tamrel could not store the change, so nothing changed. The disk is full."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        startWith("/opt/xray/xray");
        runTask(program->check());
        dialogs.xrayProgram = QStringLiteral("/new/xray");
        settings.saveError = std::make_exception_ptr(StateException("The disk is full."));
        const VpnDraft before = settings.stored;
        runTask(row.change(*program));
        settings.saveError = nullptr;
        EXPECT_EQ(settings.stored, before);
        EXPECT_EQ(state().draft, before);
        EXPECT_EQ(shown().changeProblem, row.problem);
        EXPECT_EQ(shown().program, (XrayProgram{"/opt/xray/xray", "25.4.30"}));
        EXPECT_FALSE(shown().working);
    }
}

// Opening the settings again while a slow check still runs: the older answer, coming last,
// does not replace the newer one.
TEST_F(XrayProgramSettingsTest, AnOlderAnswerComingLastIsDropped) {
    startWith("");
    Gate first;
    Gate second;
    desktop.checkGate = &first;
    auto older = program->check();
    runTask(workbench->changeSettings(
        [](const VpnDraft& d) { return d.copyWith({.xrayBinaryPath = QStringLiteral("/new")}); }));
    desktop.checkGate = &second;
    auto newer = program->check();
    second.open();
    runTask(std::move(newer));
    EXPECT_EQ(shown().program, FakeDesktopApi::found("/new"));
    first.open();
    runTask(std::move(older));
    desktop.checkGate = nullptr;
    EXPECT_EQ(journal.calls,
              (QStringList{"desktop.checkXray ", "settings.save", "desktop.checkXray /new"}));
    EXPECT_EQ(shown().program, FakeDesktopApi::found("/new"));
    EXPECT_FALSE(shown().working);
}

TEST_F(XrayProgramSettingsTest, NothingIsStoredWhileTheStoredSettingsLoad) {
    Gate held;
    sessions.loadGate = &held;
    settings.stored = settings.stored.copyWith({.xrayBinaryPath = QStringLiteral("/kept/xray")});
    make().initState();
    settle();
    XrayProgramSettings early(*workbench, desktop, dialogs);
    runTask(early.useBundledCopy());
    EXPECT_EQ(settings.saves, 0);
    EXPECT_EQ(settings.stored.xrayBinaryPath(), "/kept/xray");
    ASSERT_TRUE(early.state().changeProblem);
    EXPECT_TRUE(early.state().changeProblem->contains("still loading"));
    held.open();
    settle();
}

}  // namespace
}  // namespace tamrel::test
