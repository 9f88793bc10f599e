#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <mutex>

// Carries calls from worker threads to the thread of a receiver object, for
// as long as the relay lives. A call that arrives after the relay has been
// destroyed is dropped, so a command that ends after its window has gone
// neither touches freed widgets nor holds up the exit.
namespace kro::ui {

class UiRelay {
  public:
    explicit UiRelay(QObject* receiver) : shared_(std::make_shared<Shared>(receiver)) {}
    ~UiRelay() {
        const std::lock_guard lock(shared_->mutex);
        shared_->receiver = nullptr;
    }
    UiRelay(const UiRelay&) = delete;
    UiRelay& operator=(const UiRelay&) = delete;

    // A callable that runs `fn(args...)` on the receiver's thread.
    template <typename... Args>
    [[nodiscard]] std::function<void(Args...)> wrap(std::function<void(Args...)> fn) const {
        if (!fn) return {};
        return [shared = shared_, fn = std::move(fn)](Args... args) {
            const std::lock_guard lock(shared->mutex);
            if (shared->receiver == nullptr) return;
            // Held under the lock, the receiver cannot be destroyed while the
            // call is queued; Qt drops queued calls of a receiver deleted later.
            QMetaObject::invokeMethod(
                shared->receiver, [fn, args...]() mutable { fn(std::move(args)...); },
                Qt::QueuedConnection);
        };
    }

  private:
    struct Shared {
        explicit Shared(QObject* r) : receiver(r) {}
        std::mutex mutex;
        QObject* receiver;
    };
    std::shared_ptr<Shared> shared_;
};

}  // namespace kro::ui
