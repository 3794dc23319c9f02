#pragma once

// Carries byte messages between the application and the host on named channels. Each side has a
// messenger of its own, and the two are paired: what one side sends reaches the handlers the
// other side installed, so both may call on the same channel name (the application asks, the host
// tells of a change nobody asked for). A messenger without a peer delivers to its own handlers.
// A handler answers each message once, at once or later (a call that waits for the outside world
// answers when the wait is over); the reply always reaches the sender through the event loop,
// never inside `send`. Replies given at once arrive in the order the messages were sent.

#include <functional>
#include <map>
#include <string>

#include "channel_value.h"

namespace tamrel::engine {

class BinaryMessenger {
public:
    // Call once, on the messenger's thread, now or later; further calls are ignored. A reply that
    // is never called leaves the sender unanswered (the host going away at window close).
    using Reply = std::function<void(ChannelBytes reply)>;
    using Handler = std::function<void(const ChannelBytes& message, const Reply& reply)>;
    // Runs a task on the event loop later. The default posts to the Qt event loop.
    using Post = std::function<void(std::function<void()> task)>;

    BinaryMessenger();
    explicit BinaryMessenger(Post post);
    // Leaves its pair: the peer then delivers to its own handlers.
    ~BinaryMessenger();
    BinaryMessenger(const BinaryMessenger&) = delete;
    BinaryMessenger& operator=(const BinaryMessenger&) = delete;

    // Makes `a` and `b` the two sides of one connection, leaving any pair either was in.
    static void pair(BinaryMessenger& a, BinaryMessenger& b);

    // Installs (or, with an empty handler, removes) the handler of a channel.
    void setHandler(const std::string& channel, Handler handler);
    // Delivers to the peer's handler of `channel` (or this messenger's own, without a peer). A
    // channel without a handler replies with no bytes.
    void send(const std::string& channel, ChannelBytes message, Reply onReply);

private:
    void unpair();

    Post post_;
    BinaryMessenger* peer_ = nullptr;
    std::map<std::string, Handler> handlers_;
};

}  // namespace tamrel::engine
