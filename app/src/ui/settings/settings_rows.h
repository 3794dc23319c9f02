#pragma once

// The rows of the settings panel, in the order shown. A new setting is a row of its own
// (a SettingsRow) and one line in makeSettingsRows.

#include <QList>

namespace tamrel {
class ConnectAtStartSetting;
class Diagnostics;
class LocalPortSettings;
class StartWithSessionSettings;
class VpnWorkbenchState;
class XrayProgramSettings;
}  // namespace tamrel

namespace tamrel::ui {

class LanguageSetting;
class SettingsRow;

// What the rows read and act on; every one outlives the panel.
struct SettingsSources {
    VpnWorkbenchState& workbench;
    LanguageSetting& language;
    XrayProgramSettings& xrayProgram;
    LocalPortSettings& localPort;
    StartWithSessionSettings& startWithSession;
    ConnectAtStartSetting& connectAtStart;
    Diagnostics& diagnostics;
};

QList<SettingsRow*> makeSettingsRows(const SettingsSources& sources);

}  // namespace tamrel::ui
