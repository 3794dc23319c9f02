#pragma once

// Connecting at start, for a user who asked for it (the settings record's `connectAtStart`):
// once the start-up refreshes have ended, the ordinary connect runs once to the region last
// used. Nothing happens while signed out, with a tunnel already up or an operation under way,
// and a connect that fails is left to the user: never tried again by itself.

namespace tamrel {

class VpnWorkbenchState;

class ConnectAtStart {
public:
    // The start-up refreshes have ended; only the first call of a start counts.
    void afterStartRefreshes(VpnWorkbenchState& workbench);

private:
    bool considered_ = false;
};

}  // namespace tamrel
