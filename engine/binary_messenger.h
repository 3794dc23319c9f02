#pragma once

// Carries byte messages between the application and the host on named channels. A handler
// answers each message synchronously; the reply reaches the sender later, through the event
// loop, so replies arrive in the order the messages were sent.

#include <functional>
#include <map>
#include <string>

#include "channel_value.h"

namespace tamrel::engine {

class BinaryMessenger {
public:
    using Reply = std::function<void(ChannelBytes reply)>;
    // Must call `reply` exactly once before returning.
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
