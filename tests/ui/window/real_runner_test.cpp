// The window over the real runner: commands end on worker threads and their
// outcomes must reach the window on its own thread, or nowhere once it has
// gone. The commands run through a stand-in shell written by the test, so
// nothing of the system is touched.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "changes/process_runner.h"
#include "ui/pages/option_card.h"
#include "ui/toolkit/flat_button.h"
#include "ui/toolkit/frame_clock.h"
#include "ui/window/bottom_bar/action_bar.h"
#include "ui/window/boxes/dialogs.h"
#include "ui/window/frame/content_area.h"
#include "ui/window/kro_optimizer.h"
#include "ui_testing.h"

namespace kro::ui {
namespace {

// The real runner, telling the test when each command's report has been
// made: the window's completion has run on the worker by then, and whatever
// it passed on to the window's thread is queued there.
class ReportingRunner final : public CommandRunner {
  public:
    explicit ReportingRunner(std::string interpreter) : real_(std::move(interpreter)) {}

    void run_cmd(const std::string& cmd, Completion done) override {
        real_.run_cmd(cmd, reporting(std::move(done)));
    }
    void run_reg_command(const std::string& command, bool enable, Completion done) override {
        real_.run_reg_command(command, enable, reporting(std::move(done)));
    }
    void launch_hidden(const std::string& command, const std::string& input,
                       Completion done) override {
        real_.launch_hidden(command, input, reporting(std::move(done)));
    }
    void run_in_process(const std::string& what, InProcessWork work, Completion done) override {
        real_.run_in_process(what, std::move(work), reporting(std::move(done)));
    }

    // Waits until `n` reports have been made in all (never on the wall clock
    // alone: the suite's own timeout ends a runner that never reports).
    void wait_for_reports(int n) {
        std::unique_lock lock(state_->mutex);
        state_->changed.wait(lock, [&] { return state_->reports >= n; });
    }

  private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        int reports = 0;
    };

    Completion reporting(Completion done) {
        return [state = state_, done = std::move(done)](Outcome o) {
            if (done) done(o);
            const std::lock_guard lock(state->mutex);
            ++state->reports;
            state->changed.notify_all();
        };
    }

    ProcessRunner real_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

ResultBox* failure_box() {
    return test::top_level<ResultBox>("failure_box");
}

using test::close_all_boxes;

class RealRunner : public testing::Test {
  protected:
    QTemporaryDir dir;

    // A shell that fails every machine-wide registry command after `delay`
    // seconds and succeeds at everything else.
    std::string stand_in_shell(const char* delay) {
        const QString path = dir.filePath("sh");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("#!/bin/sh\ncase \"$2\" in *HKLM*) sleep ") + delay +
                " ; exit 3 ;; esac\nexit 0\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        return path.toStdString();
    }

    static void apply_cards(KROOptimizer& w, std::initializer_list<int> indexes) {
        const auto cards = w.content()->page()->findChildren<OptionCard*>();
        for (int i : indexes)
            QTest::mousePress(cards.at(i)->toggle(), Qt::LeftButton, {}, QPoint(26, 14));
        QTest::mouseClick(w.action_bar()->apply_btn(), Qt::LeftButton);
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<ConfirmBox*>(top); box != nullptr && box->isVisible()) {
                QTest::mouseClick(box->yes_button(), Qt::LeftButton);
            }
        }
    }

    void TearDown() override { close_all_boxes(); }
};

TEST_F(RealRunner, FailedCommandsReachTheWindowOnItsOwnThread) {
    ProcessRunner runner(stand_in_shell("0"));
    KROOptimizer w(runner, QSize(1600, 1000));
    w.show();
    apply_cards(w, {1, 5, 6});  // HKCU menu delay, HKLM Cortana, HKLM remote assistance
    EXPECT_EQ(w.model().applied_count(), 3u);
    // The failures show once the success box has closed.
    w.frame_clock().advance(ResultBox::AUTO_CLOSE_MS + FrameClock::GATHER_MS);
    test::flush_deletes();
    // The box opens with the first failure and grows as the others end.
    const auto listed = [] {
        QStringList texts;
        if (ResultBox* box = failure_box()) {
            for (QLabel* l : box->findChildren<QLabel*>()) texts << l->text();
        }
        return texts.join('|');
    };
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return listed().contains("Cortana'yı Kapat") && listed().contains("Uzak Yardımı Kapat");
        },
        10000))
        << listed().toStdString();
    // Listed as they end, whatever the order; the change that worked is not.
    const QString list = listed();
    EXPECT_FALSE(list.contains("Menü Gecikmesini Kapat")) << list.toStdString();
}

TEST_F(RealRunner, OutcomesArrivingAfterTheWindowHasGoneAreDropped) {
    ReportingRunner runner(stand_in_shell("0.3"));
    {
        KROOptimizer w(runner, QSize(1600, 1000));
        w.show();
        apply_cards(w, {5});
        ASSERT_EQ(w.model().applied_count(), 1u);
        close_all_boxes();
    }
    // The command ends and reports while there is no window to report to.
    runner.wait_for_reports(1);
    QCoreApplication::sendPostedEvents();
    test::flush_deletes();
    EXPECT_EQ(failure_box(), nullptr);
}

}  // namespace
}  // namespace kro::ui
