#include "host_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QVBoxLayout>
#include <QWindow>
#include <utility>

#include "bridge/bridge_texts.h"
#include "bridge/desktop_bridge.h"
#include "first_frame.h"
#include "native_window_placement.h"
#include "program_icon.h"
#include "window_frame.h"

#ifdef _WIN32
#include "bridge/win32/title_bar_theme.h"
#endif

namespace tamrel::host {
namespace {

// The bridge's sentences, in the language of the translations installed in the application;
// Qt's lookup is safe from the bridge's own thread.
std::string TranslateWithQt(const char* context, const char* sourceText) {
    return QCoreApplication::translate(context, sourceText).toStdString();
}

}  // namespace

HostWindow::HostWindow(EngineProject project) : project_(std::move(project)) {
    setAttribute(Qt::WA_DeleteOnClose, false);
}

HostWindow::~HostWindow() {
    TearDown();
}

std::optional<HostWindow::StartFailure> HostWindow::CreateTopLevel(const QString& title,
                                                                   QPoint origin, QSize size) {
    TearDown();
    setWindowTitle(title);
    // The native window exists from here on (hidden), and with it, on Windows, its frame.
    create();
    // The icon is set once the first frame is on screen: decoding its pictures and handing them
    // to the window system is work the first frame does not need. Asked for before the start-up
    // trace's line, so that line (asked for later, run earlier) tells the moment of the frame
    // itself.
    RunAfterFirstFrame(*windowHandle(), this, [this] {
        if (const QIcon icon = ProgramIcon(project_.dataFolder); !icon.isNull()) {
            setWindowIcon(icon);
        }
    });
    requestedFrame_ = QRect(origin, size);
    fittedFrame_.reset();
    FitOuterFrame();
    placedNatively_ = PlaceOuterFrameNatively(*this, origin, size);
#ifdef _WIN32
    ApplyTitleBarTheme(reinterpret_cast<HWND>(winId()));
#endif

    if (!QFileInfo(project_.dataFolder).isDir()) {
        return StartFailure{engine::kExitCodeCannotStart,
                            QCoreApplication::translate(
                                "HostWindow", "The folder \"%1\" with the application is missing.")
                                .arg(QDir::toNativeSeparators(project_.dataFolder))};
    }
    library_.setFileName(project_.applicationLibraryPath);
    if (!library_.load()) {
        return StartFailure{engine::kExitCodeCannotStart,
                            QCoreApplication::translate(
                                "HostWindow", "The application library cannot be loaded: %1.")
                                .arg(library_.errorString())};
    }
    const auto entry =
        reinterpret_cast<engine::AppEntry>(library_.resolve(engine::kAppEntrySymbol));
    if (entry == nullptr) {
        return StartFailure{engine::kExitCodeCannotStart,
                            QCoreApplication::translate(
                                "HostWindow", "The application library \"%1\" has no entry.")
                                .arg(QDir::toNativeSeparators(project_.applicationLibraryPath))};
    }

    messenger_ = std::make_unique<engine::BinaryMessenger>();
    appMessenger_ = std::make_unique<engine::BinaryMessenger>();
    engine::BinaryMessenger::pair(*messenger_, *appMessenger_);
    SetTranslator(&TranslateWithQt);
    // Before the application starts: its first status query goes to the bridge at once.
    RegisterDesktopBridge(messenger_.get(), bridgeChannel_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new QWidget(this);
    layout->addWidget(view_);

    const QPointer<HostWindow> self(this);
    engine::AppStart start{
        .arguments = project_.entryArguments,
        .messenger = appMessenger_.get(),
        .view = view_,
        .firstFrameReady =
            [self] {
                if (self) {
                    self->ShowWhenFirstFrameReady();
                }
            },
    };
    engine::AppStartResult result;
    entry(start, result);
    if (!result.app) {
        TearDown();
        return StartFailure{result.exitCode, QString::fromStdString(result.failure)};
    }
    app_ = std::move(result.app);
    startsHidden_ = result.startsHidden;
    return std::nullopt;
}

void HostWindow::ShowWhenFirstFrameReady() {
    if (shown_ || !app_) {
        return;
    }
    shown_ = true;
    showNormal();
    // Showing queues a repaint of every child it showed. Delivered now, they are drawn with the
    // first frame when the window system exposes the window, rather than once more after it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    // Showing applies Qt's own, rounded geometry again; the exact one goes back on top.
    if (placedNatively_) {
        PlaceOuterFrameNatively(*this, requestedFrame_.topLeft(), requestedFrame_.size());
    }
}

void HostWindow::BringToFront() {
    if (!app_) {
        return;
    }
    if (!shown_) {
        // An ordinary start shows itself with its first frame; one in the tray shows now.
        if (!startsHidden_) {
            return;
        }
        ShowWhenFirstFrameReady();
    }
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    // The desktop may still refuse the focus (Windows grants it: the start that asked has let
    // this process take the foreground).
    activateWindow();
}

void HostWindow::FitOuterFrame() {
    const QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
    // Only a frame that changed, and only while the window has the size it was given (the
    // window system may move the content to make room for the frame).
    if (fittedFrame_ && (frame == *fittedFrame_ || size() != fittedSize_)) {
        return;
    }
    fittedFrame_ = frame;
    resize(ContentSizeForOuterSize(requestedFrame_.size(), frame));
    // A top-level window's position is its frame's.
    move(requestedFrame_.topLeft());
    fittedSize_ = size();
}

bool HostWindow::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // Shown by the application itself (its tray, after a start in the tray): on screen from now
    // on like one shown with its first frame.
    if (event->type() == QEvent::Show && app_) {
        shown_ = true;
    }
    // A window system that adds the frame on showing (X11) reports it with a move or a resize;
    // once a frame is fitted, or the user has resized the window, there is nothing to wait for.
    const bool frameAwaited = shown_ && !placedNatively_ && fittedFrame_ &&
                              fittedFrame_->isNull() && size() == fittedSize_;
    if (frameAwaited && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                         event->type() == QEvent::Show)) {
        FitOuterFrame();
    }
    return handled;
}

void HostWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    // Gone from the screen at once: the teardown waits for the core to end, which a core that
    // ignores the request to stop makes take its whole grace time.
    hide();
    TearDown();
    if (quitWhenClosed_) {
        QCoreApplication::quit();
    }
}

#ifdef _WIN32
bool HostWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    // The title bar follows the system's app theme when that changes.
    const auto* msg = static_cast<const MSG*>(message);
    if (msg->message == WM_DWMCOLORIZATIONCOLORCHANGED) {
        ApplyTitleBarTheme(msg->hwnd);
    }
    // The session ends (log-off, shut-down) with the window open: the system ends the process
    // once this returns, so the proxy is put back and Xray stopped now, as on a close.
    if (msg->message == WM_ENDSESSION && msg->wParam == TRUE) {
        close();
        *result = 0;
        return true;
    }
    return QWidget::nativeEvent(eventType, message, result);
}
#endif

void HostWindow::TearDown() {
    bridgeChannel_.reset();
    app_.reset();
    // Whatever the application left in the view goes with it.
    delete view_.data();
    delete layout();
    appMessenger_.reset();
    // The bridge's side holds the bridge's call handler, the bridge's last owner.
    messenger_.reset();
}

}  // namespace tamrel::host
