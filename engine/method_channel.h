#pragma once

// Method calls on a named channel, encoded with the standard codec.

#include <functional>
#include <string>

#include "binary_messenger.h"
#include "standard_codec.h"

namespace tamrel::engine {

class MethodChannel {
public:
    // The answering side: returns the one reply to the call.
    using CallHandler = std::function<MethodReply(const MethodCall& call)>;
    // The answering side for calls that may answer later: calls `reply` once, on this thread.
    using Responder = std::function<void(MethodReply reply)>;
    using AsyncCallHandler = std::function<void(const MethodCall& call, Responder reply)>;
    // The calling side: receives the decoded reply, or an error reply with the code
    // "CHANNEL_MALFORMED_REPLY" when the bytes could not be decoded.
    using ReplyHandler = std::function<void(MethodReply reply)>;

    MethodChannel(BinaryMessenger& messenger, std::string name);

    const std::string& name() const { return name_; }

    // A call that cannot be decoded is answered with the error "CHANNEL_MALFORMED_CALL".
    void setMethodCallHandler(CallHandler handler);
    void setAsyncMethodCallHandler(AsyncCallHandler handler);
    void invokeMethod(const std::string& method, ChannelValue arguments, ReplyHandler onReply);

private:
    BinaryMessenger& messenger_;
    std::string name_;
};

}  // namespace tamrel::engine
