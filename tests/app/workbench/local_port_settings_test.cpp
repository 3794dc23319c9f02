// The local port in the settings: a typed port checked before it is stored, used by the next
// connect, and what a refusal or a failed save leaves.

#include "workbench/local_port_settings.h"

#include <gtest/gtest.h>

#include "app/workbench/workbench_fixture.h"

namespace tamrel::test {
namespace {

// Typed text goes through LocalPortSettings::change(), which checks it, saves it through the
// workbench and leaves its outcome in state() as a problem or none. The tests compare three
// places: the settings store, the workbench's draft and the settings the host was last asked to
// connect with. A refused or unsaved port must leave the first two as they were. startSignedIn()
// has to come first in each test, since it creates the object under test.
class LocalPortSettingsTest : public WorkbenchFixture {
protected:
    std::unique_ptr<LocalPortSettings> port;

    void startSignedIn() {
        storeSignedIn("ann@example.com", "user", {sampleRegion("a")});
        start();
        // Made after start(), because it works on the workbench that is there by then.
        port = std::make_unique<LocalPortSettings>(*workbench);
    }
};

TEST_F(LocalPortSettingsTest, AStoredPortIsWhatTheNextConnectListensOn) {
    startSignedIn();
    // Blanks around the number are dropped, and 1 and 65534 are the two ends of the range.
    for (const auto& [typed, stored] :
         {std::pair{" 20808 ", 20808}, std::pair{"1", 1}, std::pair{"65534", 65534}}) {
        SCOPED_TRACE(typed);
        runTask(port->change(typed));
        EXPECT_EQ(settings.stored.localSocksPort(), stored);
        EXPECT_EQ(state().draft.localSocksPort(), stored);
        EXPECT_FALSE(port->state().problem);
        EXPECT_FALSE(port->state().working);
    }
    // The loop ended on 65534, so the port is set once more.
    runTask(port->change("20808"));
    runTask(workbench->connect());
    ASSERT_TRUE(desktop.connectedWith);
    EXPECT_EQ(desktop.connectedWith->localSocksPort(), 20808);
    // The check goes through the port after the stored one: 20808 + 1.
    EXPECT_EQ(tunnelProbe.checkedThrough, QStringList{"127.0.0.1:20809"}) << "the full entry";
}

// The full entry takes the next port, so 65535 is refused with the rest.
TEST_F(LocalPortSettingsTest, WhatIsNoPortTamrelCanUseIsRefusedAndNothingStored) {
    startSignedIn();
    const int saves = settings.saves;
    const QString range = "from 1 to 65534 (Tamrel also uses the port after it).";
    // Only plain digits pass: a sign, a fraction or a row of leading zeros is refused even where
    // the number would fit. Long input is quoted by its beginning.
    for (const auto& [typed, problem] : {
             std::pair{"65535", "“65535” is not a port Tamrel can use; enter one " + range},
             std::pair{"0", "“0” is not a port Tamrel can use; enter one " + range},
             std::pair{"-80", "“-80” is not a port Tamrel can use; enter one " + range},
             std::pair{"+80", "“+80” is not a port Tamrel can use; enter one " + range},
             std::pair{"8080.5", "“8080.5” is not a port Tamrel can use; enter one " + range},
             std::pair{"000000080", "“000000080” is not a port Tamrel can use; enter one " + range},
             std::pair{"a very long text\nindeed",
                       "“a very long …” is not a port Tamrel can use; enter one " + range},
             std::pair{"  ", "Enter a local port " + range},
         }) {
        SCOPED_TRACE(typed);
        runTask(port->change(typed));
        EXPECT_EQ(port->state().problem, problem);
    }
    // Not one of the refusals may reach the store, not even to write the old value again.
    EXPECT_EQ(settings.saves, saves);
    EXPECT_EQ(state().draft.localSocksPort(), 10808);

    runTask(port->change("10809"));
    EXPECT_FALSE(port->state().problem) << "a usable port clears the refusal";
}

TEST_F(LocalPortSettingsTest, AFailedSaveSaysSoAndChangesNothing) {
    startSignedIn();
    const VpnDraft before = settings.stored;
    settings.saveError = std::make_exception_ptr(StateException("The disk is full."));
    runTask(port->change("20808"));
    // The message joins what it means for the user with the reason from the store.
    EXPECT_EQ(port->state().problem,
              "Tamrel could not store the port, so nothing changed. The disk is full.");
    EXPECT_EQ(settings.stored, before);
    EXPECT_EQ(state().draft.localSocksPort(), 10808);
    EXPECT_FALSE(port->state().working);
}

}  // namespace
}  // namespace tamrel::test
