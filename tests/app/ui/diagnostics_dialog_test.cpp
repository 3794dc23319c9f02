// The diagnostics from the settings panel: the report with the host's logs and the saved proxy
// setting, the e-mail hidden until the user shows it, copied to the clipboard, saved owner-only
// to a file picked in the file dialog, and Enter and Escape.

#include "ui/settings/diagnostics_dialog.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "ui/settings/diagnostics_row.h"
#include "ui/settings/save_report_dialog.h"
#include "ui/settings/settings_panel.h"
#include "ui_fixture.h"

namespace tamrel::test {
namespace {

// Drives the settings panel and the diagnostics dialog with clicks and key presses over planted
// host replies, then reads back what the dialog shows, copies and writes to disk. SetUp points
// XDG_DATA_HOME at a temporary folder and plants an account and a log; a test may still change
// these until it calls openDiagnostics, which shows the screen and walks through the settings to
// the dialog. From then on the dialog's own shownReport is the text that the clipboard and the
// saved file are compared with.
class DiagnosticsDialogTest : public MainScreenFixture {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its
        // folder.
        ASSERT_TRUE(data.isValid());
        // The host's data folder, where it keeps the user's proxy setting.
        previousDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        // The same address stands in the planted log, so hiding it has to work in the account line
        // and inside log text alike.
        signedInAs("ann@example.com", "user", {sampleRegion("fra")});
        desktop.diagnosticLogsReply = {
            {"xray-error.log",
             "[Warning] ann@example.com failed for 5b0e4e2a-3c1d-4f6e-9a8b-"
             "7c6d5e4f3a2b"},
        };
    }
    // The environment belongs to the whole process: without this, later tests would look for their
    // data in a folder that is deleted with this fixture.
    void TearDown() override { qputenv("XDG_DATA_HOME", previousDataHome); }

    // Finds the first descendant of the type and treats a hidden one as absent, so nullptr means
    // closed as well as never created.
    template <typename T>
    T* shown() const {
        auto* found = screen->findChild<T*>();
        return found != nullptr && found->isVisible() ? found : nullptr;
    }

    // Returns nullptr when the row or the dialog does not appear, so callers assert on the result
    // before using it.
    ui::DiagnosticsDialog* openDiagnostics() {
        show();
        QTest::mouseClick(button("Settings"), Qt::LeftButton);
        settle();
        auto* row = shown<ui::DiagnosticsRow>();
        // An ASSERT would not compile here, as it returns void from a function that returns a
        // pointer; hence the EXPECT and the separate return.
        EXPECT_NE(row, nullptr);
        if (row == nullptr) {
            return nullptr;
        }
        EXPECT_EQ(named("Diagnostics"), row);
        QTest::mouseClick(row->showButton(), Qt::LeftButton);
        settle();
        return shown<ui::DiagnosticsDialog>();
    }

    QTemporaryDir data;
    QByteArray previousDataHome;
};

TEST_F(DiagnosticsDialogTest, ShowsTheReportWithTheEmailHiddenUntilAskedAndCopiesIt) {
    // The proxy state has to be on disk before the dialog opens, because the report read below
    // already quotes it.
    ASSERT_TRUE(QDir().mkpath(data.filePath("Tamrel")));
    QFile state(data.filePath("Tamrel/system-proxy-state.txt"));
    ASSERT_TRUE(state.open(QIODevice::WriteOnly));
    state.write("mode=manual\nsocks_host=proxy.lan\n");
    state.close();

    ui::DiagnosticsDialog* dialog = openDiagnostics();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(journal.contains("desktop.diagnosticLogs"));
    // Kept for later: once the box is ticked again, Enter must copy exactly this text.
    const QString hidden = dialog->shownReport();
    for (const char* part : {"---- xray-error.log ----\n[Warning] [e-mail hidden] failed for "
                             "[withheld]\n",
                             "Account: signed in as [e-mail hidden] (role user)",
                             "saved to put back:\nmode=manual\nsocks_host=proxy.lan\n",
                             "Xray program: /opt/tamrel/xray/linux-x64/xray, version 25.4.30"}) {
        EXPECT_TRUE(hidden.contains(QString::fromUtf8(part))) << part << "\n"
                                                              << hidden.toStdString();
    }
    // The placeholders found above do not rule out a further mention of the address; this does,
    // for the whole report.
    EXPECT_FALSE(hidden.contains("ann@example.com"));
    EXPECT_TRUE(dialog->hideEmailBox()->isChecked());
    EXPECT_EQ(dialog->shownNote(), "");

    QTest::mouseClick(dialog->hideEmailBox(), Qt::LeftButton);
    EXPECT_TRUE(dialog->shownReport().contains("Account: signed in as ann@example.com"));
    EXPECT_TRUE(dialog->shownReport().contains("[Warning] ann@example.com failed"));

    // Emptied first, so that the text found afterwards can only come from this click.
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(dialog->copyButton(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), dialog->shownReport());
    EXPECT_EQ(dialog->shownNote(), "Report copied.");

    // Enter copies too; Escape closes the diagnostics alone, back to the settings.
    QTest::mouseClick(dialog->hideEmailBox(), Qt::LeftButton);
    dialog->reportView()->setFocus();
    QTest::keyClick(dialog->reportView(), Qt::Key_Return);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), hidden);
    // The previous Enter left the same text here, which would satisfy the next check even if
    // nothing were copied.
    QGuiApplication::clipboard()->clear();
    dialog->hideEmailBox()->setFocus();
    QTest::keyClick(dialog->hideEmailBox(), Qt::Key_Return);
    EXPECT_TRUE(dialog->hideEmailBox()->isChecked()) << "Enter does not tick the box";
    EXPECT_EQ(QGuiApplication::clipboard()->text(), hidden);
    QTest::keyClick(dialog->reportView(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(shown<ui::DiagnosticsDialog>(), nullptr);
    EXPECT_NE(shown<ui::SettingsPanel>(), nullptr);

    // Each opening starts with the e-mail hidden.
    QTest::mouseClick(shown<ui::DiagnosticsRow>()->showButton(), Qt::LeftButton);
    settle();
    ASSERT_NE(shown<ui::DiagnosticsDialog>(), nullptr);
    EXPECT_TRUE(shown<ui::DiagnosticsDialog>()->hideEmailBox()->isChecked());
}

TEST_F(DiagnosticsDialogTest, SavesTheReportShownOwnerOnlyToTheFileChosen) {
    // With the logs refused, the report is still made and says so in their place; that shorter
    // report is the one saved below.
    desktop.diagnosticLogsError =
        std::make_exception_ptr(ChannelNotImplementedException("diagnosticLogs"));
    ui::DiagnosticsDialog* dialog = openDiagnostics();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->shownReport().contains("Core's logs:\nnot available: "));

    QTemporaryDir folder;
    const QString path = folder.filePath("report.txt");
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    settle();
    ASSERT_NE(shown<ui::SaveReportDialog>(), nullptr);
    QWidget* typing = QApplication::focusWidget();
    ASSERT_NE(typing, nullptr);
    // This is the object name Qt's own file dialog gives its name field; the check also guards the
    // cast below.
    ASSERT_EQ(typing->objectName(), "fileNameEdit");
    static_cast<QLineEdit*>(typing)->clear();
    QTest::keyClicks(typing, path);
    QTest::keyClick(typing, Qt::Key_Return);
    // The note may come after the key press returns, so this waits for any outcome that starts
    // with "Report", or for the dialog to go; the exact words are checked next.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return dialog->shownNote().startsWith("Report") ||
               shown<ui::DiagnosticsDialog>() == nullptr;
    }));
    EXPECT_EQ(dialog->shownNote(), "Report saved to " + path + ".");
    EXPECT_EQ(shown<ui::SaveReportDialog>(), nullptr);

    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), dialog->shownReport());
    // Masks out the owner's bits: what remains of the group's and others' read and write bits must
    // be empty.
    EXPECT_EQ(saved.permissions() &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
}

}  // namespace
}  // namespace tamrel::test
