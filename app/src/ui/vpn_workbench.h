#pragma once

// The main screen: owns its controller, renders the controller's state after every update and
// forwards each control to one controller operation.

#include <QStringList>
#include <QWidget>
#include <memory>

#include "services/session_autostart/session_autostart.h"
#include "workbench/vpn_workbench_state.h"

namespace tamrel {

namespace ui {
class LanguageSetting;
class RegionListPopup;
}  // namespace ui

class VpnWorkbench : public QWidget {
    Q_OBJECT
public:
    // Creates the controller, arms the debug pass when asked, and runs its start-up.
    // `sessionAutostart` outlives the screen and the work it starts; `language` outlives the
    // screen.
    VpnWorkbench(WorkbenchServices services, SessionAutostart& sessionAutostart,
                 ui::LanguageSetting& language, VpnDraft defaultDraft, QWidget* parent = nullptr,
                 DebugAutoConnectConfig debugPass = {});
    ~VpnWorkbench() override;

    VpnWorkbenchState& controller();
    // Texts the diagnostics report never shows, besides the account's own secrets.
    void withholdFromReports(const QStringList& texts);

    // Below 700 logical pixels of width the screen uses its compact layout.
    bool isCompact() const;

    // Opens the region list of the signed-in card, as a click on the selector does; none when
    // the card is not shown or the selector cannot be opened now.
    ui::RegionListPopup* openRegionList();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class Screen;
    std::unique_ptr<Screen> screen_;
};

}  // namespace tamrel
