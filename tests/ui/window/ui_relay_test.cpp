/*
 * Tests that a callback wrapped by UiRelay and called on a worker thread is queued rather than run
 * there. It runs on the receiver's thread once posted events are delivered. A call queued before
 * the receiver is destroyed, or made after, never runs. Events are delivered by hand, so each test
 * controls when queued calls can run.
 */
#include "ui/toolkit/ui_relay.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <memory>
#include <thread>
#include <vector>

namespace kro::ui {
namespace {

// A UI-thread object that takes calls from workers through its relay.
struct Receiver : QObject {
    UiRelay relay{this};
    std::vector<int> got;
    std::vector<QThread*> on_thread;

    std::function<void(int)> entry() {
        return relay.wrap(std::function<void(int)>([this](int v) {
            got.push_back(v);
            on_thread.push_back(QThread::currentThread());
        }));
    }
};

// With no arguments, sendPostedEvents delivers the events posted to objects of the calling thread,
// which owns each Receiver.
void deliver_posted() {
    QCoreApplication::sendPostedEvents();
}

TEST(UiRelay, DeliversAWorkersCallOnTheReceiversThreadOnceThatThreadIsBack) {
    Receiver r;
    const std::function<void(int)> call = r.entry();
    std::thread worker([&call] { call(7); });
    // Joining first lets the call finish on the worker, so an empty got afterwards shows the call
    // was queued.
    worker.join();
    EXPECT_TRUE(r.got.empty()) << "queued, not run on the worker";
    deliver_posted();
    ASSERT_EQ(r.got, std::vector<int>{7});
    EXPECT_EQ(r.on_thread.front(), r.thread());
}

TEST(UiRelay, NothingArrivesOnceTheReceiverIsGone) {
    struct Case {
        const char* name;
        bool call_before_gone;  // queued while the receiver lived, or called after
    };
    for (const Case c : {Case{"queued_then_gone", true}, Case{"gone_then_called", false}}) {
        SCOPED_TRACE(c.name);
        // The counter is shared with the lambda, so it can still be read after the Receiver is
        // reset.
        auto delivered = std::make_shared<int>(0);
        auto r = std::make_unique<Receiver>();
        const std::function<void(int)> call =
            r->relay.wrap(std::function<void(int)>([delivered](int) { ++*delivered; }));
        if (c.call_before_gone) std::thread([&call] { call(1); }).join();
        r.reset();
        if (!c.call_before_gone) std::thread([&call] { call(1); }).join();
        deliver_posted();
        EXPECT_EQ(*delivered, 0);
    }
}

}  // namespace
}  // namespace kro::ui
