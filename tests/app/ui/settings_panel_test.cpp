// The settings panel on the main screen: reached from the window bar signed in and signed out,
// its "Xray program" row as the host's check describes the program, the file dialog of
// "Choose…" driven by the keyboard, and the row's controls while an operation runs.

#include "ui/settings/settings_panel.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>

#include "ui/settings/connect_at_start_row.h"
#include "ui/settings/language_row.h"
#include "ui/settings/local_port_row.h"
#include "ui/settings/start_with_session_row.h"
#include "ui/settings/xray_program_dialog.h"
#include "ui/settings/xray_program_row.h"
#include "ui/signed_in_card.h"
#include "ui/window_chrome_bar.h"
#include "ui_fixture.h"

namespace tamrel::test {
namespace {

const QList<VpnServerOption> kRegions{sampleRegion("fra"), sampleRegion("hel")};
const QString kFoundBySearch =
    QStringLiteral("Version 25.4.30, found by Tamrel: the bundled copy, else the search path.");

class SettingsPanelTest : public MainScreenFixture {
protected:
    ui::SettingsPanel* panel() const {
        auto* found = screen->findChild<ui::SettingsPanel*>();
        return found != nullptr && found->isVisible() ? found : nullptr;
    }
    ui::XrayProgramRow* row() const {
        return panel() != nullptr ? panel()->findChild<ui::XrayProgramRow*>() : nullptr;
    }
    ui::XrayProgramDialog* fileDialog() const {
        auto* found = screen->findChild<ui::XrayProgramDialog*>();
        return found != nullptr && found->isVisible() ? found : nullptr;
    }

    void openSettings() {
        QAbstractButton* settingsButton = button("Settings");
        ASSERT_NE(settingsButton, nullptr);
        QTest::mouseClick(settingsButton, Qt::LeftButton);
        settle();
        ASSERT_NE(panel(), nullptr);
    }

    // Chooses `path` in the file dialog the way a person does: typed into the file name, then
    // Enter.
    void chooseFile(const QString& path) {
        QTest::mouseClick(row()->chooseButton(), Qt::LeftButton);
        settle();
        ASSERT_NE(fileDialog(), nullptr);
        QWidget* typing = QApplication::focusWidget();
        ASSERT_NE(typing, nullptr);
        ASSERT_EQ(typing->objectName(), "fileNameEdit") << "the file name has the focus first";
        QTest::keyClicks(typing, path);
        QTest::keyClick(typing, Qt::Key_Return);
        settle();
        EXPECT_EQ(fileDialog(), nullptr)
            << "typed " << static_cast<QLineEdit*>(typing)->text().toStdString();
    }

    // A file to choose; the fake host takes any path for an Xray.
    QString someFile(const QString& name) {
        const QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }

    QTemporaryDir files;
};

TEST_F(SettingsPanelTest, OpensFromTheWindowBarSignedOutAndSignedInAndShowsTheProgramInUse) {
    for (const bool signedIn : {false, true}) {
        SCOPED_TRACE(signedIn ? "signed in" : "signed out");
        sessions.stored.reset();
        if (signedIn)
            signedInAs("ann@example.com", "user", kRegions);
        show();
        ASSERT_EQ(cardName(), signedIn ? "signedInCard" : "signedOutCard");
        journal.calls.clear();
        openSettings();
        EXPECT_TRUE(journal.contains("desktop.checkXray ")) << "asked as the panel opens";
        EXPECT_EQ(row()->shownProgram(), FakeDesktopApi::kSearchedXray);
        EXPECT_EQ(row()->shownDetail(), kFoundBySearch);
        EXPECT_EQ(named("Xray program"), row());
        EXPECT_NE(named(kFoundBySearch), nullptr) << "the version is there by its name";
        EXPECT_FALSE(row()->bundledButton()->isEnabled()) << "the bundled copy is in use";

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        settle();
        EXPECT_EQ(panel(), nullptr);
        EXPECT_TRUE(button("Settings")->hasFocus()) << "the focus goes back where it was";
    }
}

// The stored settings name the program: opened before they have loaded, the panel waits for
// them rather than asking about the defaults' choice, and changes nothing meanwhile.
TEST_F(SettingsPanelTest, OpenedWhileTheStoredSettingsLoadItChecksTheStoredChoiceOnceLoaded) {
    settings.stored = settings.stored.copyWith({.xrayBinaryPath = QStringLiteral("/opt/x/xray")});
    Gate load;
    sessions.loadGate = &load;
    show();
    journal.calls.clear();
    openSettings();
    EXPECT_EQ(row()->shownProgram(), "Checking the Xray program...");
    EXPECT_FALSE(row()->chooseButton()->isEnabled());
    EXPECT_FALSE(journal.calls.join('\n').contains("desktop.checkXray"));
    load.open();
    settle();
    EXPECT_EQ(journal.calls.filter("desktop.checkXray"),
              QStringList{"desktop.checkXray /opt/x/xray"});
    EXPECT_EQ(row()->shownDetail(), "Version 25.4.30, chosen here.");
    EXPECT_TRUE(row()->chooseButton()->isEnabled());
}

TEST_F(SettingsPanelTest, EveryControlHasANameAndTabGoesRoundThePanel) {
    settings.stored = settings.stored.copyWith({.xrayBinaryPath = QStringLiteral("/opt/x/xray")});
    show();
    openSettings();
    EXPECT_EQ(row()->shownDetail(), "Version 25.4.30, chosen here.");
    for (QWidget* widget : panel()->findChildren<QWidget*>()) {
        if (widget->isVisible() && (widget->focusPolicy() & Qt::TabFocus)) {
            EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->metaObject()->className();
        }
    }
    EXPECT_EQ(QApplication::focusWidget(), panel()->findChild<ui::LanguageRow*>()->field())
        << "the first control";
    QStringList order;
    for (int i = 0; i < 9; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->accessibleName();
    }
    EXPECT_EQ(order, (QStringList{"Choose…", "Use the bundled copy", "Port", "Apply",
                                  "Start Tamrel when I log in", "Connect when Tamrel starts",
                                  "Show diagnostics…", "Close", "Language"}));
}

// Through the real file dialog: the choice is checked, stored and shown; the bundled copy then
// gives the choice back and the host's own search is shown again.
TEST_F(SettingsPanelTest, ChoosesAFileAndGivesTheChoiceBack) {
    show();
    openSettings();
    const QString chosen = someFile("xray");
    chooseFile(chosen);
    EXPECT_TRUE(journal.contains("desktop.checkXray " + chosen))
        << journal.calls.join('\n').toStdString();
    EXPECT_EQ(settings.stored.xrayBinaryPath(), chosen);
    EXPECT_EQ(row()->shownProgram(), QDir::toNativeSeparators(chosen));
    EXPECT_EQ(row()->shownDetail(), "Version 25.4.30, chosen here.");
    EXPECT_TRUE(row()->shownNote().isEmpty());
    EXPECT_TRUE(row()->chooseButton()->hasFocus()) << "back on Choose… after the dialog";

    row()->bundledButton()->setFocus();
    QTest::keyClick(row()->bundledButton(), Qt::Key_Space);
    settle();
    EXPECT_EQ(settings.stored.xrayBinaryPath(), "");
    EXPECT_EQ(row()->shownProgram(), FakeDesktopApi::kSearchedXray);
    EXPECT_EQ(row()->shownDetail(), kFoundBySearch);
    EXPECT_FALSE(row()->bundledButton()->isEnabled());
    EXPECT_TRUE(row()->chooseButton()->hasFocus()) << "not lost with the disabled button";
}

TEST_F(SettingsPanelTest, ARefusedFileIsNotStoredAndTheRowSaysWhy) {
    const QString sentence =
        QStringLiteral("This Xray is version 25.1.30; Tamrel needs Xray 25.3.6 or newer.");
    desktop.checkAnswer = [sentence](const QString& path) {
        if (!path.isEmpty())
            throw ChannelCallException("XRAY_UNSUPPORTED", sentence, engine::ChannelValue());
        return FakeDesktopApi::found(path);
    };
    show();
    openSettings();
    chooseFile(someFile("old-xray"));
    EXPECT_EQ(settings.stored.xrayBinaryPath(), "");
    EXPECT_EQ(settings.saves, 0);
    EXPECT_EQ(row()->shownProgram(), FakeDesktopApi::kSearchedXray) << "still the one in use";
    EXPECT_EQ(row()->shownNote(), "The chosen file is not used. " + sentence);
    EXPECT_NE(named("The chosen file is not used. " + sentence), nullptr);
}

TEST_F(SettingsPanelTest, CancellingTheFileDialogChangesNothing) {
    show();
    openSettings();
    journal.calls.clear();
    QTest::mouseClick(row()->chooseButton(), Qt::LeftButton);
    settle();
    ASSERT_NE(fileDialog(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(fileDialog(), nullptr);
    EXPECT_NE(panel(), nullptr) << "Escape closes the file dialog only";
    EXPECT_TRUE(journal.calls.isEmpty());
}

// While an operation runs the row's actions are disabled like every action control; while the
// tunnel is up the row says when a change applies.
TEST_F(SettingsPanelTest, TheRowWaitsForAnOperationAndSaysWhenAChangeApplies) {
    signedInAs("ann@example.com", "user", kRegions);
    Gate connectHeld;
    desktop.connectGate = &connectHeld;
    show();
    QTest::mouseClick(button("Connect"), Qt::LeftButton);
    settle();
    ASSERT_TRUE(screen->controller().state().busy);
    openSettings();
    EXPECT_FALSE(row()->chooseButton()->isEnabled());

    connectHeld.open();
    settle();
    ASSERT_TRUE(screen->controller().state().isRunning());
    EXPECT_TRUE(row()->chooseButton()->isEnabled());
    EXPECT_EQ(row()->shownNote(), "A change here takes effect at the next connect.");
}

TEST_F(SettingsPanelTest, WhileCheckingTheRowShowsItsProgressAndAProblemAfter) {
    const QString sentence = QStringLiteral(
        "Xray runtime not found: /gone/xray. Rebuild the app bundle or set a manual Xray path in "
        "setup.");
    settings.stored = settings.stored.copyWith({.xrayBinaryPath = QStringLiteral("/gone/xray")});
    desktop.checkAnswer = [sentence](const QString&) -> XrayProgram {
        throw ChannelCallException("XRAY_NOT_FOUND", sentence, engine::ChannelValue());
    };
    Gate checkHeld;
    desktop.checkGate = &checkHeld;
    show();
    openSettings();
    EXPECT_EQ(row()->shownProgram(), "Checking the Xray program...");
    EXPECT_FALSE(row()->chooseButton()->isEnabled());
    checkHeld.open();
    settle();
    EXPECT_EQ(row()->shownProgram(), "/gone/xray");
    EXPECT_EQ(row()->shownDetail(), sentence);
    EXPECT_TRUE(row()->chooseButton()->isEnabled());
    EXPECT_TRUE(row()->bundledButton()->isEnabled());
}

// The local port, typed as a person does: a port that is none is refused with a sentence and
// nothing is stored; one that is is stored and shown. While the tunnel is up the row says when
// a change applies.
TEST_F(SettingsPanelTest, TheLocalPortRowStoresATypedPortAndRefusesOthers) {
    signedInAs("ann@example.com", "user", kRegions);
    desktop.statusReply.isRunning = true;
    show();
    openSettings();
    auto* row = panel()->findChild<ui::LocalPortRow*>();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(named("Local port"), row);
    EXPECT_EQ(row->field()->text(), "10808");
    const QString later = "A change here takes effect at the next connect.";
    EXPECT_EQ(row->shownNote(), later);

    QLineEdit* typing = row->field()->lineEdit();
    // Typed where a person types: in the focused field (what Enter presses follows the focus).
    typing->setFocus(Qt::TabFocusReason);
    typing->selectAll();
    QTest::keyClicks(typing, "65535");
    QTest::keyClick(typing, Qt::Key_Return);
    settle();
    const QString refused =
        "“65535” is not a port Tamrel can use; enter one from 1 to 65534 "
        "(Tamrel also uses the port after it).";
    EXPECT_EQ(row->shownNote(), refused);
    EXPECT_NE(named(refused), nullptr);
    EXPECT_EQ(settings.stored.localSocksPort(), 10808);
    EXPECT_EQ(row->field()->text(), "65535") << "what was typed stays to be corrected";
    EXPECT_NE(panel(), nullptr) << "Enter in a row's field is the row's, not the panel's";
    EXPECT_EQ(fileDialog(), nullptr) << "nor another row's button's";

    typing->selectAll();
    QTest::keyClicks(typing, "20808");
    QTest::mouseClick(row->applyButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(settings.stored.localSocksPort(), 20808);
    EXPECT_EQ(row->field()->text(), "20808");
    EXPECT_EQ(row->shownNote(), later);
}

// The black-box suite types into the file name field it finds by name.
TEST_F(SettingsPanelTest, TheFileDialogsFieldsHaveNames) {
    show();
    openSettings();
    QTest::mouseClick(row()->chooseButton(), Qt::LeftButton);
    settle();
    ASSERT_NE(fileDialog(), nullptr);
    auto* name = fileDialog()->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(name);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), "File name");
    QStringList buttons;
    for (QPushButton* each : fileDialog()->findChildren<QPushButton*>()) {
        if (each->isVisible())
            buttons << QAccessible::queryAccessibleInterface(each)->text(QAccessible::Name);
    }
    EXPECT_EQ(buttons, (QStringList{"Choose", "Cancel"}));
    fileDialog()->reject();
    settle();
}

// The row's look or change runs on a worker; the box is disabled until it has answered.
void waitForAnswer(ui::StartWithSessionRow* row) {
    EXPECT_TRUE(QTest::qWaitFor([row] { return row->checkBox()->isEnabled(); }));
}

// Clicks a box where a person does: on its mark (the box spans the row, its text does not).
void clickBox(QCheckBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

// Clicks the row's box and waits for the change to be shown.
void toggle(ui::StartWithSessionRow* row) {
    clickBox(row->checkBox());
    waitForAnswer(row);
}

// The row shows whether the entry is there as the panel opens, also when something outside
// Tamrel put it there or took it away, and what a change left there.
TEST_F(SettingsPanelTest, TheStartWithTheSessionRowShowsTheEntryThatIsThere) {
    show();
    autostart.registered = true;
    openSettings();
    auto* start = panel()->findChild<ui::StartWithSessionRow*>();
    ASSERT_NE(start, nullptr);
    waitForAnswer(start);
    EXPECT_TRUE(start->checkBox()->isChecked());
    EXPECT_TRUE(start->checkBox()->isEnabled());

    toggle(start);
    EXPECT_FALSE(autostart.registered);
    EXPECT_FALSE(start->checkBox()->isChecked());

    autostart.failure = "/home/ann/.config/autostart/tamrel.desktop: Permission denied";
    toggle(start);
    EXPECT_FALSE(start->checkBox()->isChecked()) << "nothing is there";
    EXPECT_EQ(start->shownNote(),
              "Tamrel could not set itself to start when you log in: "
              "/home/ann/.config/autostart/tamrel.desktop: Permission denied.");

    autostart.failure.reset();
    toggle(start);
    EXPECT_TRUE(autostart.registered);
    EXPECT_TRUE(start->checkBox()->isChecked());
    EXPECT_EQ(start->shownNote(), "");

    // Taken away outside Tamrel: the next opening says so.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    autostart.registered = false;
    openSettings();
    start = panel()->findChild<ui::StartWithSessionRow*>();
    waitForAnswer(start);
    EXPECT_FALSE(start->checkBox()->isChecked());
}

TEST_F(SettingsPanelTest, TheConnectAtStartRowStoresTheChoiceAndSaysWhenItCannot) {
    show();
    openSettings();
    auto* connectRow = panel()->findChild<ui::ConnectAtStartRow*>();
    ASSERT_NE(connectRow, nullptr);
    EXPECT_FALSE(connectRow->checkBox()->isChecked()) << "off by default";

    clickBox(connectRow->checkBox());
    settle();
    EXPECT_TRUE(settings.stored.connectAtStart());
    EXPECT_TRUE(connectRow->checkBox()->isChecked());

    settings.saveError = std::make_exception_ptr(StateException("The disk is full."));
    clickBox(connectRow->checkBox());
    settle();
    EXPECT_TRUE(settings.stored.connectAtStart());
    EXPECT_TRUE(connectRow->checkBox()->isChecked()) << "the stored choice";
    EXPECT_EQ(connectRow->shownNote(),
              "Tamrel could not store this setting, so nothing changed. The disk is full.");
}

TEST_F(SettingsPanelTest, InALowWindowTheRowsScrollAndCloseStaysInReach) {
    show(1280, 480);
    openSettings();
    const QRect inWindow = QRect(panel()->mapTo(screen.get(), QPoint(0, 0)), panel()->size());
    EXPECT_TRUE(screen->rect().contains(inWindow)) << "the panel fits the window";
    QPushButton* close = panel()->closeButton();
    EXPECT_TRUE(
        screen->rect().contains(QRect(close->mapTo(screen.get(), QPoint(0, 0)), close->size())));
    // The last row's control is reached by Tab, which scrolls it into view.
    auto* rows = panel()->findChild<QScrollArea*>(QStringLiteral("settingsRows"));
    ASSERT_NE(rows, nullptr);
    EXPECT_TRUE(rows->verticalScrollBar()->isVisible());
    QAbstractButton* last = nullptr;
    for (QAbstractButton* candidate : panel()->findChildren<QAbstractButton*>()) {
        if (candidate->accessibleName() == QStringLiteral("Show diagnostics…"))
            last = candidate;
    }
    ASSERT_NE(last, nullptr);
    last->setFocus(Qt::TabFocusReason);
    rows->ensureWidgetVisible(last);
    settle();
    EXPECT_TRUE(rows->viewport()->rect().contains(
        QRect(last->mapTo(rows->viewport(), QPoint(0, 0)), last->size())));
    QTest::mouseClick(close, Qt::LeftButton);
    settle();
    EXPECT_EQ(panel(), nullptr);
}

// Chosen in the row, a language is spoken at once, also by the panel (opened again on the same
// field), the card behind it and the window bar; it is kept for the next start, and Persian turns
// the window round. A choice that cannot be kept is still spoken, and the row says so.
TEST_F(SettingsPanelTest, ALanguageChosenInTheRowIsSpokenAtOnceAndKept) {
    show();
    openSettings();
    const auto choose = [this](const QString& label) {
        auto* row = panel()->findChild<ui::LanguageRow*>();
        row->field()->openMenu();
        ASSERT_NE(row->field()->menu(), nullptr);
        for (QAction* action : row->field()->menu()->actions()) {
            if (action->text() == label) {
                action->trigger();
            }
        }
        settle();
        ASSERT_NE(panel(), nullptr) << "the panel stays open";
    };
    const auto row = [this] {
        return panel()->findChild<ui::LanguageRow*>();
    };
    EXPECT_EQ(row()->field()->currentLabel(), "System");

    choose(QStringLiteral("Русский"));
    EXPECT_EQ(language.choice.stored, "ru");
    EXPECT_EQ(QApplication::focusWidget(), row()->field()) << "still on the language";
    EXPECT_EQ(row()->field()->currentLabel(), "Русский");
    const QString russianTitle = row()->title();
    EXPECT_NE(russianTitle, "Language");
    EXPECT_FALSE(russianTitle.isEmpty());
    const QString signIn = QCoreApplication::translate("tamrel::ui::SignedOutCard", "Sign in");
    EXPECT_NE(signIn, "Sign in") << "the Russian translation is loaded";
    EXPECT_NE(button(signIn), nullptr) << "the card behind the panel speaks Russian";
    EXPECT_EQ(screen->findChild<ui::WindowChromeBar*>()->settingsButton()->toolTip(),
              QCoreApplication::translate("tamrel::ui::WindowChromeBar", "Settings"));
    EXPECT_EQ(screen->layoutDirection(), Qt::LeftToRight);

    choose(QStringLiteral("فارسی"));
    EXPECT_EQ(screen->layoutDirection(), Qt::RightToLeft);
    EXPECT_NE(row()->title(), russianTitle);

    language.choice.failure = QStringLiteral("The disk is full.");
    choose(QStringLiteral("English"));
    EXPECT_EQ(screen->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(row()->title(), "Language");
    EXPECT_NE(button("Sign in"), nullptr);
    EXPECT_EQ(language.choice.stored, "fa") << "the earlier choice stays stored";
    EXPECT_EQ(row()->shownNote(),
              "Tamrel could not store the language for its next start: The disk is full.");
}

}  // namespace
}  // namespace tamrel::test
