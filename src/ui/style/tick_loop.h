#pragma once

#include <QBasicTimer>
#include <QObject>
#include <functional>
#include <optional>

namespace kro::ui {

// The one loop mechanism of every animation and periodic refresh: a chain of
// one-shot timers. A tick returns the delay before the next tick in
// milliseconds, or std::nullopt to end the loop; a tick that throws ends it
// silently. The loop is a child of the object that owns it (normally the
// widget it draws), so it dies with that object and never ticks for a
// destroyed widget.
//
//     auto* loop = new TickLoop(this, [this]() -> std::optional<int> {
//         if (!running()) return std::nullopt;
//         advance(); update();
//         return 28;
//     }, "title");
//     loop->start();   // first tick at once
class TickLoop final : public QObject {
    Q_OBJECT
  public:
    using Tick = std::function<std::optional<int>()>;

    // `name` becomes the objectName; the benchmark reports loops by it.
    TickLoop(QObject* owner, Tick tick, const char* name = nullptr);
    ~TickLoop() override;
    TickLoop(const TickLoop&) = delete;
    TickLoop& operator=(const TickLoop&) = delete;

    // Runs the first tick synchronously when `first_delay_ms` is 0, otherwise
    // arms it. A loop that is already armed is re-armed.
    void start(int first_delay_ms = 0);
    // Disarms; the loop can be started again.
    void stop();
    [[nodiscard]] bool is_armed() const { return timer_.isActive(); }
    // Runs the armed tick now instead of waiting for its timer (tests drive
    // loops with this). Returns false, and does nothing, when nothing is armed.
    bool fire();

    // The delay the last tick asked for (0 before the first tick).
    [[nodiscard]] int last_delay() const { return last_delay_; }
    [[nodiscard]] long long tick_count() const { return ticks_; }

    // Armed loops of the whole application: a page that was left must leave
    // none of its own behind.
    [[nodiscard]] static int armed_count() { return armed_; }

  protected:
    void timerEvent(QTimerEvent* event) override;

  private:
    void run_tick();
    void arm(int delay_ms);
    void disarm();

    Tick tick_;
    QBasicTimer timer_;
    int last_delay_ = 0;
    long long ticks_ = 0;
    static inline int armed_ = 0;
};

}  // namespace kro::ui
