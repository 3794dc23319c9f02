#pragma once

// The main screen on fake services, shown offscreen at a chosen size, with helpers to find its
// parts the way a user sees them: by their accessible names. And a window that the workbench's
// dialogs open in, the way the controller opens them.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/workbench/workbench_fixture.h"
#include "solvek_shell_theme.h"
#include "support/fake_language.h"
#include "support/fake_services.h"
#include "ui/dialogs/qt_workbench_dialogs.h"
#include "ui/vpn_workbench.h"
#include "ui/widgets/settings_field.h"

namespace tamrel::test {

class MainScreenFixture : public ::testing::Test, protected FakeServices {
protected:
    // Declared before the screen, which speaks through it.
    FakeLanguage language;
    std::unique_ptr<VpnWorkbench> screen;

    static void SetUpTestSuite() { SolvekShellTheme::install(); }

    VpnWorkbench& show(int width = 1280, int height = 720) {
        screen =
            std::make_unique<VpnWorkbench>(services(), autostart, language.setting, defaultDraft());
        screen->resize(width, height);
        screen->show();
        settle();
        return *screen;
    }

    void signedInAs(const QString& email, const QString& role, QList<VpnServerOption> regions) {
        sessions.stored = sampleSession(email, role, regions);
        api.user = sessions.stored->user;
        api.profile = sessions.stored->vpnAccess;
        api.regions = regions;
    }

    // Lets every queued continuation and layout request run.
    static void settle() {
        for (int i = 0; i < 5; ++i) {
            QTest::qWait(1);
        }
    }

    template <typename T = QWidget>
    T* named(const QString& accessibleName) const {
        T* found = nullptr;
        for (T* widget : screen->findChildren<T*>()) {
            if (widget->accessibleName() == accessibleName && !widget->isHidden()) {
                EXPECT_EQ(found, nullptr)
                    << "two visible widgets named " << accessibleName.toStdString();
                found = widget;
            }
        }
        return found;
    }

    QAbstractButton* button(const QString& text) const { return named<QAbstractButton>(text); }

    // The one card of the column: the loading panel, the sign-in card or the signed-in card.
    QWidget* card() const {
        for (const char* name : {"loadingPanel", "signedOutCard", "signedInCard"}) {
            if (auto* found = screen->findChild<QWidget*>(QString::fromLatin1(name));
                found != nullptr && !found->isHidden()) {
                return found;
            }
        }
        return nullptr;
    }

    QString cardName() const { return card() != nullptr ? card()->objectName() : QString(); }
};

class DialogHostFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SolvekShellTheme::install(); }

    QWidget host;
    ui::QtWorkbenchDialogs dialogs{&host};

    void SetUp() override {
        host.resize(900, 700);
        host.show();
        host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    }

    // Runs `act` on the dialog once it is open; the caller then awaits the dialog's answer.
    template <typename Dialog>
    void whenOpen(const std::function<void(Dialog&)>& act) {
        QTimer::singleShot(0, &host, [this, act] {
            auto* dialog = qobject_cast<Dialog*>(dialogs.openDialog());
            ASSERT_NE(dialog, nullptr);
            act(*dialog);
        });
    }

    static void type(ui::SettingsField* field, const QString& text) {
        QTest::keyClicks(field->lineEdit(), text);
    }
};

}  // namespace tamrel::test
