#include "host_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QVBoxLayout>
#include <utility>

#include "bridge/desktop_bridge.h"

#ifdef _WIN32
#include "bridge/win32/title_bar_theme.h"
#endif

namespace tamrel::host {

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
    move(origin);
    resize(size);
    const QString icon = QDir(project_.dataFolder).filePath(QStringLiteral("Tamrel.png"));
    if (QFileInfo::exists(icon)) {
        setWindowIcon(QIcon(icon));
    }
#ifdef _WIN32
    ApplyTitleBarTheme(reinterpret_cast<HWND>(winId()));
#endif

    if (!QFileInfo(project_.dataFolder).isDir()) {
        return StartFailure{engine::kExitCodeCannotStart,
                            QStringLiteral("The folder \"%1\" with the application is missing.")
                                .arg(QDir::toNativeSeparators(project_.dataFolder))};
    }
    library_.setFileName(project_.applicationLibraryPath);
    if (!library_.load()) {
        return StartFailure{engine::kExitCodeCannotStart,
                            QStringLiteral("The application library cannot be loaded: %1.")
                                .arg(library_.errorString())};
    }
    const auto entry =
        reinterpret_cast<engine::AppEntry>(library_.resolve(engine::kAppEntrySymbol));
    if (entry == nullptr) {
        return StartFailure{engine::kExitCodeCannotStart,
                            QStringLiteral("The application library \"%1\" has no entry.")
                                .arg(QDir::toNativeSeparators(project_.applicationLibraryPath))};
    }

    messenger_ = std::make_unique<engine::BinaryMessenger>();
    // Before the application starts: its first status query goes to the bridge at once.
    RegisterDesktopBridge(messenger_.get(), bridgeChannel_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new QWidget(this);
    layout->addWidget(view_);

    const QPointer<HostWindow> self(this);
    engine::AppStart start{
        .arguments = project_.entryArguments,
        .messenger = messenger_.get(),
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
    return std::nullopt;
}

void HostWindow::ShowWhenFirstFrameReady() {
    if (shown_ || !app_) {
        return;
    }
    shown_ = true;
    showNormal();
}

void HostWindow::closeEvent(QCloseEvent* event) {
    event->accept();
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
    return QWidget::nativeEvent(eventType, message, result);
}
#endif

void HostWindow::TearDown() {
    bridgeChannel_.reset();
    app_.reset();
    // Whatever the application left in the view goes with it.
    delete view_.data();
    delete layout();
    // The messenger holds the bridge's call handler, the bridge's last owner.
    messenger_.reset();
}

}  // namespace tamrel::host
