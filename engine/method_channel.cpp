#include "method_channel.h"

#include <utility>

namespace tamrel::engine {

MethodChannel::MethodChannel(BinaryMessenger& messenger, std::string name)
    : messenger_(messenger), name_(std::move(name)) {}

void MethodChannel::setMethodCallHandler(CallHandler handler) {
    if (!handler) {
        setAsyncMethodCallHandler({});
        return;
    }
    setAsyncMethodCallHandler(
        [handler = std::move(handler)](const MethodCall& call, const Responder& reply) {
            reply(handler(call));
        });
}

void MethodChannel::setAsyncMethodCallHandler(AsyncCallHandler handler) {
    if (!handler) {
        messenger_.setHandler(name_, {});
        return;
    }
    messenger_.setHandler(
        name_, [handler = std::move(handler)](const ChannelBytes& message,
                                              const BinaryMessenger::Reply& reply) {
            std::string reason;
            const std::optional<MethodCall> call = decodeMethodCall(message, &reason);
            if (!call) {
                reply(encodeReply(MethodError{"CHANNEL_MALFORMED_CALL", reason, {}}));
                return;
            }
            handler(*call, [reply](MethodReply answer) { reply(encodeReply(answer)); });
        });
}

void MethodChannel::invokeMethod(const std::string& method, ChannelValue arguments,
                                 ReplyHandler onReply) {
    messenger_.send(
        name_, encodeMethodCall({method, std::move(arguments)}),
        [onReply = std::move(onReply)](ChannelBytes bytes) {
            if (!onReply) {
                return;
            }
            std::string reason;
            std::optional<MethodReply> reply = decodeReply(bytes, &reason);
            onReply(reply ? std::move(*reply)
                          : MethodReply(MethodError{"CHANNEL_MALFORMED_REPLY", reason, {}}));
        });
}

}  // namespace tamrel::engine
