#pragma once

#include <QLabel>
#include <QUrl>
#include <QWidget>

namespace kro::ui {

// A link of the links row: dim text that turns ACCENT under the pointer and
// asks for its address on a press.
class LinkLabel final : public QLabel {
    Q_OBJECT
  public:
    LinkLabel(QWidget* parent, const QString& text, const QUrl& url);
    [[nodiscard]] const QUrl& url() const { return url_; }

  signals:
    void opened(const QUrl& url);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    QUrl url_;
};

// The row at the bottom of the system block: "⬡ GitHub" • "◈ Discord" •
// and the developer credit.
class SidebarLinks final : public QWidget {
    Q_OBJECT
  public:
    explicit SidebarLinks(QWidget* parent);

    [[nodiscard]] LinkLabel* source_link() const { return source_link_; }
    [[nodiscard]] LinkLabel* chat_link() const { return chat_link_; }
    [[nodiscard]] QLabel* credit() const { return credit_; }

  signals:
    void linkActivated(const QUrl& url);

  private:
    LinkLabel* source_link_ = nullptr;
    LinkLabel* chat_link_ = nullptr;
    QLabel* credit_ = nullptr;
};

}  // namespace kro::ui
