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

BinaryMessenger::~BinaryMessenger() {
    unpair();
}

void BinaryMessenger::pair(BinaryMessenger& a, BinaryMessenger& b) {
    a.unpair();
    b.unpair();
    if (&a == &b) {
        return;
    }
    a.peer_ = &b;
    b.peer_ = &a;
}

void BinaryMessenger::unpair() {
    if (peer_ != nullptr) {
        peer_->peer_ = nullptr;
        peer_ = nullptr;
    }
}

void BinaryMessenger::setHandler(const std::string& channel, Handler handler) {
    if (handler) {
        handlers_[channel] = std::move(handler);
    } else {
        handlers_.erase(channel);
    }
}

void BinaryMessenger::send(const std::string& channel, ChannelBytes message, Reply onReply) {
    // Shared by the reply's copies, which the handler may keep beyond this call.
    struct Delivery {
        Post post;
        Reply onReply;
        bool replied = false;
    };
    auto delivery = std::make_shared<Delivery>(Delivery{post_, std::move(onReply)});
    const Reply reply = [delivery](ChannelBytes bytes) {
        if (delivery->replied) {
            return;
        }
        delivery->replied = true;
        if (delivery->onReply) {
            delivery->post([onReply = std::move(delivery->onReply),
                            bytes = std::move(bytes)]() mutable { onReply(std::move(bytes)); });
        }
    };
    const auto& handlers = peer_ != nullptr ? peer_->handlers_ : handlers_;
    const auto it = handlers.find(channel);
    if (it == handlers.end()) {
        reply({});
        return;
    }
    // Copied: the handler may replace itself while it runs.
    const Handler handler = it->second;
    handler(message, reply);
}

}  // namespace tamrel::engine
