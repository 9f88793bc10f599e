#pragma once

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "platform/fact.h"
#include "platform/system_facts.h"
#include "ui/model/ui_model.h"
#include "ui/pages/page_header.h"
#include "ui/pages/pages.h"
#include "ui/style/palette.h"
#include "ui/toolkit/ui_relay.h"

namespace kro::ui {

// The plain colour of an information card's value text.
inline constexpr Rgb INFO_VALUE{0xd8, 0xd8, 0xe8};

// Where the System Info page gets its facts. It runs on a worker thread and
// may take its time; it may also throw, which counts as a failed gathering.
using FactsSource = std::function<platform::Fact<platform::SystemFacts>()>;

// The machine's own facts. `gpu_available` says whether the optional GPU
// query facility could be loaded; the program's entry finds out once, before
// any window exists, and hands the answer down.
[[nodiscard]] FactsSource system_facts_source(bool gpu_available);

// One information card: an icon, a label and a value on a 64-px card with a
// 1-px border and a thin accent bar at its left.
class InfoCard final : public QWidget {
    Q_OBJECT

  public:
    InfoCard(QWidget* parent, const QString& icon, const QString& label, const QString& value,
             Rgb colour = INFO_VALUE);

    void on_enter();
    void on_leave();

    [[nodiscard]] QFrame* border_frame() const { return border_; }
    [[nodiscard]] QFrame* card_frame() const { return card_; }
    [[nodiscard]] QFrame* accent_bar() const { return bar_; }
    [[nodiscard]] QLabel* icon_label() const { return icon_; }
    [[nodiscard]] QWidget* text_block() const { return text_block_; }
    [[nodiscard]] QLabel* label_text() const { return label_; }
    [[nodiscard]] QLabel* value_text() const { return value_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Recolours what hovering changes; the accent bar and the border stay.
    void set_surface(Rgb colour);

    QFrame* border_;
    QFrame* card_;
    QFrame* bar_;
    QLabel* icon_;
    QWidget* text_block_;
    QLabel* label_;
    QLabel* value_;
};

// Appends one information card to the page's column.
InfoCard* make_info_card(PageView* page, const QString& icon, const QString& label,
                         const QString& value, Rgb colour = INFO_VALUE);

// The System Info page: the header and a loading label at once, the facts
// gathered on a worker thread, then the nine cards in one step, or the
// failure in place of the loading text.
//
// A page that has been taken off the content area drops what its worker
// brings back: its results never show on another page. A page asked to
// gather again (renew: after Undo, or relabelled after a language switch)
// shows the loading label again and drops what an earlier worker brings.
class SysinfoPage final : public PageView {
    Q_OBJECT

  public:
    static constexpr const char* LOADING_TEXT = "Bilgiler toplanıyor...";
    static constexpr const char* ERROR_PREFIX = "Hata: ";

    // Builds the header in the model's language and the loading label, and
    // starts the worker. Returns at once.
    SysinfoPage(QWidget* parent, const UiModel& model, FactsSource source);

    void relabel(Language lang) override;
    void renew() override;

    // Runs on the UI thread with the worker's result: removes the loading
    // label and appends the nine cards, or shows the failure.
    void _render(const platform::Fact<platform::SystemFacts>& result);

    // ---- what tests and the benchmark look at ---------------------------------
    [[nodiscard]] QLabel* loading_label() const { return loading_lbl_.data(); }
    [[nodiscard]] const std::vector<InfoCard*>& cards() const { return cards_; }
    // Ready once the worker has finished and handed its result to the UI
    // thread (still to be delivered by the event loop).
    [[nodiscard]] std::shared_future<void> gathering() const { return gathering_; }

  private:
    using Result = std::shared_ptr<const platform::Fact<platform::SystemFacts>>;

    static void start_worker(FactsSource source, const std::function<void(Result)>& deliver,
                             const std::shared_ptr<std::promise<void>>& done);
    // Shows the loading label and starts a worker.
    void gather();
    void gathered(int round, const Result& result);
    // The content area hides a page when it takes it away and deletes it on
    // the next turn of the event loop; a page on show is never hidden itself.
    [[nodiscard]] bool cleared() const { return isHidden(); }

    FactsSource source_;
    PageHeader header_;
    int round_ = 0;  // the latest gathering's number
    QPointer<QLabel> loading_lbl_;
    std::vector<InfoCard*> cards_;
    std::shared_future<void> gathering_;
    UiRelay relay_{this};
};

}  // namespace kro::ui
