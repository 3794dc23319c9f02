#include "binary_messenger.h"

#include <QCoreApplication>
#include <QTimer>
#include <memory>
#include <utility>

namespace tamrel::engine {

BinaryMessenger::BinaryMessenger()
    : BinaryMessenger([](std::function<void()> task) {
          QTimer::singleShot(0, QCoreApplication::instance(), std::move(task));
      }) {}

BinaryMessenger::BinaryMessenger(Post post) : post_(std::move(post)) {}

void BinaryMessenger::setHandler(const std::string& channel, Handler handler) {
    if (handler) {
        handlers_[channel] = std::move(handler);
    } else {
        handlers_.erase(channel);
    }
}

void BinaryMessenger::send(const std::string& channel, ChannelBytes message, Reply onReply) {
    ChannelBytes answer;
    const auto it = handlers_.find(channel);
    if (it != handlers_.end()) {
        // Copied: the handler may replace itself while it runs.
        const Handler handler = it->second;
        bool replied = false;
        handler(message, [&](ChannelBytes bytes) {
            if (!replied) {
                replied = true;
                answer = std::move(bytes);
            }
        });
    }
    if (onReply) {
        post_([onReply = std::move(onReply), answer = std::move(answer)]() mutable {
            onReply(std::move(answer));
        });
    }
}

}  // namespace tamrel::engine
