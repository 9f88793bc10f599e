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

#include "action_bar.h"
#include "content_area.h"
#include "dialogs.h"
#include "flat_button.h"
#include "frame_clock.h"
#include "kro_optimizer.h"
#include "option_card.h"
#include "process_runner.h"
#include "ui_testing.h"

namespace kro::ui {
namespace {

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
    QTRY_VERIFY_WITH_TIMEOUT(
        listed().contains("Cortana'yı Kapat") && listed().contains("Uzak Yardımı Kapat"), 10000);
    // Listed as they end, whatever the order; the change that worked is not.
    const QString list = listed();
    EXPECT_FALSE(list.contains("Menü Gecikmesini Kapat")) << list.toStdString();
}

TEST_F(RealRunner, OutcomesArrivingAfterTheWindowHasGoneAreDropped) {
    ProcessRunner runner(stand_in_shell("0.3"));
    {
        KROOptimizer w(runner, QSize(1600, 1000));
        w.show();
        apply_cards(w, {5});
        close_all_boxes();
    }
    // The command ends and reports while there is no window to report to.
    QTest::qWait(800);
    EXPECT_EQ(failure_box(), nullptr);
}

}  // namespace
}  // namespace kro::ui
