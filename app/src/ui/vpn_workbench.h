#pragma once

// The main screen: owns its controller, renders the controller's state after every update and
// forwards each control to one controller operation.

#include <QWidget>
#include <memory>

#include "services/session_autostart/session_autostart.h"
#include "workbench/vpn_workbench_state.h"

namespace tamrel {

class VpnWorkbench : public QWidget {
    Q_OBJECT
public:
    // Creates the controller, arms the debug pass when asked, and runs its start-up.
    // `sessionAutostart` outlives the screen and the work it starts.
    VpnWorkbench(WorkbenchServices services, SessionAutostart& sessionAutostart,
                 VpnDraft defaultDraft, QWidget* parent = nullptr,
                 DebugAutoConnectConfig debugPass = {});
    ~VpnWorkbench() override;

    VpnWorkbenchState& controller();

    // Below 700 logical pixels of width the screen uses its compact layout.
    bool isCompact() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Screen;
    std::unique_ptr<Screen> screen_;
};

}  // namespace tamrel
