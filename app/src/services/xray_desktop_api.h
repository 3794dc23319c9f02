#pragma once

// The application's side of the channel to the host program, which runs Xray and switches the
// system proxy: connect, disconnect, the tunnel's status and the check of an Xray program.

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "channel_value.h"
#include "foundation/errors.h"
#include "method_channel.h"
#include "models/vpn_draft.h"

namespace tamrel {

inline constexpr const char* kXrayChannelName = "orvaldmoor.vpn/xray";

// The host's error code for a connect that a disconnect ended while it still waited for the core.
inline constexpr const char* kXrayConnectCancelled = "XRAY_CONNECT_CANCELLED";
// The host's one call to the application: the tunnel's status after it ended on its own.
inline constexpr const char* kXrayStatusChanged = "sessionStatusChanged";

// The host answered a call with an error reply.
class ChannelCallException : public TamrelException {
public:
    ChannelCallException(QString code, const QString& message, engine::ChannelValue details);

    const QString& code() const noexcept { return code_; }
    const engine::ChannelValue& details() const noexcept { return details_; }

private:
    QString code_;
    engine::ChannelValue details_;
};

// The host does not know the method.
class ChannelNotImplementedException : public TamrelException {
public:
    explicit ChannelNotImplementedException(const QString& method);
};

// The tunnel as the host last reported it.
struct DesktopSessionStatus {
    bool isRunning = false;
    std::optional<QString> binaryPath{};
    std::optional<QString> configPath{};
    std::optional<QString> localEndpoint{};
    std::optional<QString> lastError{};
    QStringList restartRecommendedAppNames{};
    // The version of the core of the last launch ("25.4.30"), when the host knows it.
    std::optional<QString> xrayVersion{};

    // Raises TypeException when a member has the wrong type.
    static DesktopSessionStatus fromMap(const engine::ChannelMap& map);
    bool operator==(const DesktopSessionStatus&) const = default;
};

// An Xray program as the host found and checked it.
struct XrayProgram {
    // Where it is, resolved by the host (the search's result when none was given).
    QString path;
    // Its version, as it reports it ("25.4.30").
    QString version;

    bool operator==(const XrayProgram&) const = default;
};

// One of the host's logs of the core: its name ("xray-error.log") and its last lines.
struct DiagnosticLog {
    QString name;
    QString text;

    bool operator==(const DiagnosticLog&) const = default;
};

class XrayDesktopApi {
public:
    // Called on the UI thread with a status the host sent without being asked.
    using StatusListener = std::function<void(const DesktopSessionStatus& status)>;

    virtual ~XrayDesktopApi() = default;

    // Where the host's news of the tunnel ending on its own goes (the core exited, its entry
    // stopped answering), so the screen need not wait for the next status poll; an empty
    // listener stops it. One listener at a time.
    virtual void setStatusListener(StatusListener listener) = 0;

    // Replies once the core's split entry accepts connections, which may take seconds.
    virtual QCoro::Task<DesktopSessionStatus> connect(VpnDraft draft) = 0;
    virtual QCoro::Task<DesktopSessionStatus> disconnect() = 0;
    virtual QCoro::Task<DesktopSessionStatus> status() = 0;
    // Deletes the Xray configuration the host wrote at the last connect: it holds the
    // account's client id and the server's keys. The host writes it anew at every connect.
    // Nothing to delete is no failure; raises StateException when it stays.
    virtual QCoro::Task<> removeClientConfig() = 0;
    // Finds the program at `binaryPath` ("" for the host's own search: the bundled copy, then the
    // search path) and asks it for its version; may take a few seconds. Raises
    // ChannelCallException, whose message is the host's sentence, when there is none or Tamrel
    // cannot use it.
    virtual QCoro::Task<XrayProgram> checkXray(QString binaryPath) = 0;
    // The ends of the core's logs and output, in the host's order; a log the core has not
    // written is left out. Raises ChannelCallException or ChannelNotImplementedException when
    // the host gives none.
    virtual QCoro::Task<QList<DiagnosticLog>> diagnosticLogs() = 0;
};

// The result of a success reply; raises ChannelCallException for an error reply and
// ChannelNotImplementedException when the host does not know `method`.
engine::ChannelValue successResult(const engine::MethodReply& reply, const std::string& method);

// Asks the host for its diagnostic logs: nothing, or a map of log name to content. Used only by
// the debug pass, straight on the channel.
QCoro::Task<engine::ChannelValue> fetchDiagnosticLogs(engine::MethodChannel& channel);

// Awaits one call's reply on a method channel.
QCoro::Task<engine::MethodReply> invokeChannelMethod(engine::MethodChannel& channel,
                                                     std::string method,
                                                     engine::ChannelValue arguments);

class MethodChannelXrayDesktopApi final : public XrayDesktopApi {
public:
    explicit MethodChannelXrayDesktopApi(engine::MethodChannel& channel);

    // Answers the host's "sessionStatusChanged" on the channel; a status map it cannot read is
    // refused with an error reply and not passed on.
    void setStatusListener(StatusListener listener) override;
    QCoro::Task<DesktopSessionStatus> connect(VpnDraft draft) override;
    QCoro::Task<DesktopSessionStatus> disconnect() override;
    QCoro::Task<DesktopSessionStatus> status() override;
    // The file is where the host keeps it (runtime_paths.h), found by the same rules as the
    // host's data folder: no call to the host, so a file of an earlier run goes too.
    QCoro::Task<> removeClientConfig() override;
    QCoro::Task<XrayProgram> checkXray(QString binaryPath) override;
    // Entries whose content is no text are left out.
    QCoro::Task<QList<DiagnosticLog>> diagnosticLogs() override;

private:
    QCoro::Task<DesktopSessionStatus> call(std::string method, engine::ChannelValue arguments);

    engine::MethodChannel& channel_;
};

}  // namespace tamrel
