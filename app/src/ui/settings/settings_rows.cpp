#include "ui/settings/settings_rows.h"

#include "ui/settings/diagnostics_row.h"
#include "ui/settings/local_port_row.h"
#include "ui/settings/xray_program_row.h"

namespace tamrel::ui {

QList<SettingsRow*> makeSettingsRows(const SettingsSources& sources) {
    return {
        new XrayProgramRow(sources.workbench, sources.xrayProgram),
        new LocalPortRow(sources.workbench, sources.localPort),
        new DiagnosticsRow(sources.workbench, sources.xrayProgram, sources.diagnostics),
    };
}

}  // namespace tamrel::ui
