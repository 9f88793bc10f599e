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
#include <optional>
#include <string>

#include "changes/process_runner.h"
#include "main_window_fixture.h"
#include "ui/pages/option_card.h"
#include "ui/toolkit/flat_button.h"
#include "ui/toolkit/frame_clock.h"
#include "ui/window/bottom_bar/action_bar.h"
#include "ui/window/boxes/dialogs.h"
#include "ui/window/frame/content_area.h"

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

// Any result box on screen, whichever window opened it.
ResultBox* any_result_box() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<ResultBox*>(top); box != nullptr && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

class RealRunner : public test::MainWindowFixture<> {
  protected:
    QTemporaryDir dir;
    // Each test builds its runner over its own stand-in shell. Held here, they
    // outlive the window, which the fixture's TearDown deletes first.
    std::optional<ProcessRunner> process;
    std::optional<ReportingRunner> reporting;

    void open_over(CommandRunner& runner_of_test) {
        test::WindowOptions options;
        options.screen = QSize(1600, 1000);
        open_window_over(runner_of_test, std::move(options));
    }
    ResultBox* failure_box() { return shown(boxes().failure_box()); }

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

    void apply_cards(std::initializer_list<int> indexes) {
        const auto cards = w->content()->page()->findChildren<OptionCard*>();
        for (int i : indexes)
            QTest::mousePress(cards.at(i)->toggle(), Qt::LeftButton, {}, QPoint(26, 14));
        QTest::mouseClick(w->action_bar()->apply_btn(), Qt::LeftButton);
        if (ConfirmBox* box = shown(boxes().confirm_box())) {
            QTest::mouseClick(box->yes_button(), Qt::LeftButton);
        }
    }
};

TEST_F(RealRunner, FailedCommandsReachTheWindowOnItsOwnThread) {
    process.emplace(stand_in_shell("0"));
    open_over(*process);
    apply_cards({1, 5, 6});  // HKCU menu delay, HKLM Cortana, HKLM remote assistance
    EXPECT_EQ(w->model().applied_count(), 3u);
    // The failures show once the success box has closed.
    w->frame_clock().advance(ResultBox::AUTO_CLOSE_MS + FrameClock::GATHER_MS);
    test::flush_deletes();
    // The box opens with the first failure and grows as the others end.
    const auto listed = [this] {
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
    reporting.emplace(stand_in_shell("0.3"));
    open_over(*reporting);
    apply_cards({5});
    ASSERT_EQ(w->model().applied_count(), 1u);
    close_window();  // its boxes first, then the window
    ASSERT_EQ(w, nullptr);
    // The command ends and reports while there is no window to report to.
    reporting->wait_for_reports(1);
    QCoreApplication::sendPostedEvents();
    test::flush_deletes();
    EXPECT_EQ(any_result_box(), nullptr);
}

}  // namespace
}  // namespace kro::ui
