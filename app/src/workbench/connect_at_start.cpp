#include "workbench/connect_at_start.h"

#include <QCoro/QCoroTask>

#include "workbench/vpn_workbench_state.h"

namespace tamrel {

void ConnectAtStart::afterStartRefreshes(VpnWorkbenchState& workbench) {
    if (considered_)
        return;
    considered_ = true;
    const WorkbenchState& state = workbench.state();
    // The user may have acted already (signed out, connected or chosen otherwise): that wins.
    if (!state.draft.connectAtStart() || !state.session || state.busy || state.offersDisconnect())
        return;
    // The connect runs on by itself, as one started by a control does.
    QCoro::connect(workbench.connect(), &workbench, [] {});
}

}  // namespace tamrel
