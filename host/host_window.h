#pragma once

// The program's one top-level window. It loads the application library from the engine
// project, registers the desktop bridge on the messenger, lets the application fill the window
// and shows itself once the application's first frame is ready. Closing it releases the
// channel, tears the application down and then destroys the bridge, which restores the system
// proxy and stops Xray.

#include <QLibrary>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "app_entry.h"
#include "binary_messenger.h"
#include "engine_project.h"
#include "method_channel.h"

namespace tamrel::host {

class HostWindow : public QWidget {
    Q_OBJECT
public:
    struct StartFailure {
        int exitCode = engine::kExitCodeCannotStart;
        QString sentence;
    };

    explicit HostWindow(EngineProject project);
    ~HostWindow() override;
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // Creates the hidden window titled `title` whose outer frame is at `origin` with `size`
    // (logical pixels; the system's scale makes them physical), starts the application in it and
    // registers the bridge. On failure nothing is left running, the window stays hidden and the
    // result says why.
    std::optional<StartFailure> CreateTopLevel(const QString& title, QPoint origin, QSize size);

    // Shows the window in front of the others, restored when minimised or hidden, as another
    // start of Tamrel asks. Before the application's first frame the window shows itself with
    // that frame, unless the application started hidden (in the tray): then it shows now. Once
    // closed it stays closed.
    void BringToFront();

    // Quit the event loop once the window has closed (the program's window does; a test's
    // does not).
    void SetQuitWhenClosed(bool quit) { quitWhenClosed_ = quit; }

    // The bridge's side of the messenger pair the application and the bridge talk over; null
    // before CreateTopLevel and after the window closed.
    engine::BinaryMessenger* messenger() const { return messenger_.get(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
#ifdef _WIN32
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
#endif

private:
    void ShowWhenFirstFrameReady();
    // Places the outer frame at the requested origin and size with the frame the window system
    // reports now. A frame that is known only once the window is shown (X11) refits it, unless
    // the user has already resized it.
    void FitOuterFrame();
    // Channel first, then the application, then the messenger and with it the bridge.
    void TearDown();

    // Released in reverse order (see TearDown).
    EngineProject project_;
    // Never unloaded: work the application queued on the event loop may still point into it.
    QLibrary library_;
    std::unique_ptr<engine::BinaryMessenger> messenger_;
    std::unique_ptr<engine::BinaryMessenger> appMessenger_;
    QPointer<QWidget> view_;
    std::unique_ptr<engine::RunningApp> app_;
    std::unique_ptr<engine::MethodChannel> bridgeChannel_;
    bool quitWhenClosed_ = false;
    bool shown_ = false;
    // The application keeps the window hidden until it, or a request to show, shows it.
    bool startsHidden_ = false;
    QRect requestedFrame_;
    std::optional<QMargins> fittedFrame_;
    QSize fittedSize_;
    bool placedNatively_ = false;
};

}  // namespace tamrel::host
