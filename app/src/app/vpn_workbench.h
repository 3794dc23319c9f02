#pragma once

// The main screen: owns its controller, renders the controller's state after every update and
// forwards each control to one controller operation.

#include <QWidget>
#include <functional>
#include <memory>

#include "app/vpn_workbench_state.h"

namespace tamrel {

class VpnWorkbench : public QWidget {
    Q_OBJECT
public:
    // Creates the controller and runs its start-up.
    VpnWorkbench(WorkbenchServices services, VpnDraft defaultDraft, QWidget* parent = nullptr);
    ~VpnWorkbench() override;

    VpnWorkbenchState& controller();

    // "Manage users" goes here until the users page exists; without a hook it does nothing.
    void setManageUsersHook(std::function<void()> hook);

    // Below 700 logical pixels of width the screen uses its compact layout.
    bool isCompact() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Screen;
    std::unique_ptr<Screen> screen_;
};

}  // namespace tamrel
