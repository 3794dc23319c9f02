#pragma once

// Carries byte messages between the application and the host on named channels. A handler
// answers each message once, at once or later (a call that waits for the outside world answers
// when the wait is over); the reply always reaches the sender through the event loop, never
// inside `send`. Replies given at once arrive in the order the messages were sent.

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

    // Installs (or, with an empty handler, removes) the handler of a channel.
    void setHandler(const std::string& channel, Handler handler);
    // A channel without a handler replies with no bytes.
    void send(const std::string& channel, ChannelBytes message, Reply onReply);

private:
    Post post_;
    std::map<std::string, Handler> handlers_;
};

}  // namespace tamrel::engine
