#include "services/xray_desktop_api.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <coroutine>
#include <utility>

#include "foundation/run_on_worker.h"
#include "services/runtime_paths.h"
#include "services/xray_config_builder.h"

namespace tamrel {
namespace {

// Suspends until the channel delivers the reply (through the event loop).
class ReplyAwaiter {
public:
    ReplyAwaiter(engine::MethodChannel& channel, std::string method, engine::ChannelValue arguments)
        : channel_(channel), method_(std::move(method)), arguments_(std::move(arguments)) {}

    bool await_ready() const noexcept { return false; }
    // The callback keeps a pointer to this awaiter, which works because the awaiter lives in the
    // suspended coroutine's frame until it is resumed. The reply has to be stored before
    // `resume()`: `await_resume` reads it straight away, and the awaiter may be gone by the time
    // `resume()` returns, so nothing may touch its members after that.
    void await_suspend(std::coroutine_handle<> waiter) {
        channel_.invokeMethod(method_, std::move(arguments_),
                              [this, waiter](engine::MethodReply reply) {
                                  reply_ = std::move(reply);
                                  waiter.resume();
                              });
    }
    engine::MethodReply await_resume() { return std::move(*reply_); }

private:
    engine::MethodChannel& channel_;
    std::string method_;
    engine::ChannelValue arguments_;
    std::optional<engine::MethodReply> reply_;
};

constexpr const char* kStatusMemberNotText =
    //: %1 is the name of a member of the status, as the program sent it.
    QT_TRANSLATE_NOOP("XrayDesktopApi", "The tunnel status member \"%1\" is not a text.");

// `notText` is the failure's message, which names the reply.
std::optional<QString> optionalText(const engine::ChannelMap& map, const char* key,
                                    const char* notText = kStatusMemberNotText) {
    for (const auto& [name, value] : map) {
        if (name != key) {
            continue;
        }
        if (value.isNull()) {
            return std::nullopt;
        }
        const std::string* text = value.as<std::string>();
        if (text == nullptr) {
            throw TypeException(
                QCoreApplication::translate("XrayDesktopApi", notText).arg(QLatin1String(key)));
        }
        return QString::fromStdString(*text);
    }
    return std::nullopt;
}

// The program a success reply of "checkXray" describes; raises TypeException when it does not.
XrayProgram xrayProgramFromResult(const engine::ChannelValue& result) {
    const engine::ChannelMap* map = result.as<engine::ChannelMap>();
    if (map == nullptr) {
        throw TypeException(QCoreApplication::translate(
            "XrayDesktopApi",
            "The Tamrel program answered the Xray check without a description of the program."));
    }
    const auto member = [map](const char* key) {
        const std::optional<QString> text = optionalText(
            *map, key,
            //: %1 is the name of a member of the answer, as the program sent it.
            QT_TRANSLATE_NOOP("XrayDesktopApi", "The Xray check member \"%1\" is not a text."));
        if (!text || text->isEmpty()) {
            //: %1 is the name of a member of the answer, as the program would send it.
            throw TypeException(
                QCoreApplication::translate("XrayDesktopApi",
                                            "The Tamrel program answered the Xray check without "
                                            "\"%1\".")
                    .arg(QLatin1String(key)));
        }
        return *text;
    };
    return XrayProgram{member("binaryPath"), member("version")};
}

}  // namespace

ChannelCallException::ChannelCallException(QString code, const QString& message,
                                           engine::ChannelValue details)
    : TamrelException(message), code_(std::move(code)), details_(std::move(details)) {}

ChannelNotImplementedException::ChannelNotImplementedException(const QString& method)
    //: %1 is the name of what the program was asked to do.
    : TamrelException(
          QCoreApplication::translate("XrayDesktopApi",
                                      "The Tamrel program does not offer \"%1\"; reinstall Tamrel.")
              .arg(method)) {}

DesktopSessionStatus DesktopSessionStatus::fromMap(const engine::ChannelMap& map) {
    DesktopSessionStatus status;
    const engine::ChannelValue wrapped(map);
    const engine::ChannelValue* running = wrapped.find("isRunning");
    status.isRunning = running != nullptr && running->as<bool>() != nullptr && *running->as<bool>();
    status.binaryPath = optionalText(map, "binaryPath");
    status.configPath = optionalText(map, "configPath");
    status.localEndpoint = optionalText(map, "localEndpoint");
    status.lastError = optionalText(map, "lastError");
    status.xrayVersion = optionalText(map, "xrayVersion");
    const engine::ChannelValue* names = wrapped.find("restartRecommendedAppNames");
    if (names != nullptr && !names->isNull()) {
        const engine::ChannelList* list = names->as<engine::ChannelList>();
        if (list == nullptr) {
            throw TypeException(QCoreApplication::translate(
                "XrayDesktopApi",
                "The tunnel status member \"restartRecommendedAppNames\" is not a list."));
        }
        for (const engine::ChannelValue& item : *list) {
            if (const std::string* text = item.as<std::string>()) {
                status.restartRecommendedAppNames.append(QString::fromStdString(*text));
            }
        }
    }
    return status;
}

// Both failure kinds are ruled out first, so the final `std::get` finds a success. An error reply
// without a message becomes an exception with an empty one.
engine::ChannelValue successResult(const engine::MethodReply& reply, const std::string& method) {
    if (const auto* failure = std::get_if<engine::MethodError>(&reply)) {
        throw ChannelCallException(QString::fromStdString(failure->code),
                                   QString::fromStdString(failure->message.value_or("")),
                                   failure->details);
    }
    if (std::holds_alternative<engine::MethodNotImplemented>(reply)) {
        throw ChannelNotImplementedException(QString::fromStdString(method));
    }
    return std::get<engine::MethodSuccess>(reply).result;
}

QCoro::Task<engine::ChannelValue> fetchDiagnosticLogs(engine::MethodChannel& channel) {
    const std::string method = "diagnosticLogs";
    const engine::MethodReply reply = co_await invokeChannelMethod(channel, method, {});
    co_return successResult(reply, method);
}

// The method and arguments are taken by value because a coroutine outlives the call expression
// that started it. The channel is only referenced and must stay alive until the reply arrives.
QCoro::Task<engine::MethodReply> invokeChannelMethod(engine::MethodChannel& channel,
                                                     std::string method,
                                                     engine::ChannelValue arguments) {
    co_return co_await ReplyAwaiter(channel, std::move(method), std::move(arguments));
}

MethodChannelXrayDesktopApi::MethodChannelXrayDesktopApi(engine::MethodChannel& channel)
    : channel_(channel) {}

QCoro::Task<DesktopSessionStatus> MethodChannelXrayDesktopApi::call(
    std::string method, engine::ChannelValue arguments) {
    const engine::MethodReply reply =
        co_await invokeChannelMethod(channel_, method, std::move(arguments));
    const engine::ChannelValue result = successResult(reply, method);
    if (result.isNull()) {
        co_return DesktopSessionStatus{};
    }
    const engine::ChannelMap* map = result.as<engine::ChannelMap>();
    if (map == nullptr) {
        //: %1 is the name of what the program was asked to do.
        throw TypeException(
            QCoreApplication::translate("XrayDesktopApi",
                                        "The Tamrel program answered \"%1\" without a status.")
                .arg(QString::fromStdString(method)));
    }
    co_return DesktopSessionStatus::fromMap(*map);
}

void MethodChannelXrayDesktopApi::setStatusListener(StatusListener listener) {
    if (!listener) {
        channel_.setMethodCallHandler({});
        return;
    }
    channel_.setMethodCallHandler(
        [listener = std::move(listener)](const engine::MethodCall& call) -> engine::MethodReply {
            if (call.method != kXrayStatusChanged) {
                return engine::MethodNotImplemented{};
            }
            const engine::ChannelMap* map = call.arguments.as<engine::ChannelMap>();
            if (map == nullptr) {
                return engine::MethodError{"STATUS_UNREADABLE", "The status is not a map.", {}};
            }
            DesktopSessionStatus status;
            try {
                status = DesktopSessionStatus::fromMap(*map);
            } catch (const TamrelException& error) {
                return engine::MethodError{"STATUS_UNREADABLE", error.message().toStdString(), {}};
            }
            listener(status);
            return engine::MethodSuccess{};
        });
}

// The draft is a by-value parameter, so it stays valid across both awaits. The worker gets its own
// copy, along with log paths worked out before the switch.
QCoro::Task<DesktopSessionStatus> MethodChannelXrayDesktopApi::connect(VpnDraft draft) {
    // A large whitelist makes the configuration megabytes long: build it off the UI thread.
    auto build = [draft, accessLog = tamrelXrayAccessLogPath(),
                  errorLog = tamrelXrayErrorLogPath()] {
        return buildXrayConfigJson(draft, accessLog, errorLog);
    };
    const QString configJson = co_await runOnWorker(std::move(build));
    const QString endpoint =
        draft.localSocksHost() + QLatin1Char(':') + QString::number(draft.localSocksPort());
    engine::ChannelMap arguments{
        {"binaryPath", draft.xrayBinaryPath().trimmed().toStdString()},
        {"configJson", configJson.toStdString()},
        {"localEndpoint", endpoint.toStdString()},
        {"whitelistPayloadSha256", draft.whitelistPayloadSha256().toStdString()},
        {"useFullAccess", draft.useFullAccess()},
    };
    co_return co_await call("connect", std::move(arguments));
}

QCoro::Task<DesktopSessionStatus> MethodChannelXrayDesktopApi::disconnect() {
    co_return co_await call("disconnect", engine::ChannelValue());
}

QCoro::Task<DesktopSessionStatus> MethodChannelXrayDesktopApi::status() {
    co_return co_await call("sessionStatus", engine::ChannelValue());
}

QCoro::Task<XrayProgram> MethodChannelXrayDesktopApi::checkXray(QString binaryPath) {
    const std::string method = "checkXray";
    engine::ChannelMap arguments{{"binaryPath", binaryPath.trimmed().toStdString()}};
    const engine::MethodReply reply =
        co_await invokeChannelMethod(channel_, method, std::move(arguments));
    const engine::ChannelValue result = successResult(reply, method);
    co_return xrayProgramFromResult(result);
}

QCoro::Task<QList<DiagnosticLog>> MethodChannelXrayDesktopApi::diagnosticLogs() {
    const engine::ChannelValue answer = co_await fetchDiagnosticLogs(channel_);
    QList<DiagnosticLog> logs;
    if (const auto* map = answer.as<engine::ChannelMap>()) {
        for (const auto& [name, value] : *map) {
            if (const auto* text = value.as<std::string>()) {
                logs.append({QString::fromStdString(name), QString::fromStdString(*text)});
            }
        }
    }
    co_return logs;
}

QCoro::Task<> MethodChannelXrayDesktopApi::removeClientConfig() {
    auto remove = [path = tamrelXrayClientConfigPath()] {
        QFile file(path);
        if (file.exists() && !file.remove()) {
            //: %1 is a file's path; %2 is the system's reason.
            throw StateException(
                QCoreApplication::translate("XrayDesktopApi", "Could not delete \"%1\": %2.")
                    .arg(QDir::toNativeSeparators(path), file.errorString()));
        }
    };
    co_await runOnWorker(std::move(remove));
}

}  // namespace tamrel
