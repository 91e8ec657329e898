#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class QVariantAnimation;
class ThemeState;

// `progress`: work under way that the toast follows (setMessage) until the outcome replaces it.
enum class ToastType { success, error, reminder, progress };

// A link under a toast's message that does something about what it tells ("실행 취소"); the
// toast leaves once it is clicked.
struct ToastAction {
    QString text;
    std::function<void()> run;
};

// Shows a card at the top right of `window` that slides in, waits and leaves by itself. Only
// one toast is on screen: a new one removes the previous at once. Returns immediately.
void showTopRightToast(QWidget *window, const ThemeState &theme, ToastType type,
                       const QString &title, const QString &message,
                       std::chrono::milliseconds duration = std::chrono::seconds(3),
                       std::optional<ToastAction> action = std::nullopt);

// The card itself, a child of the window raised above the screens. It is 280 to 340 wide and as
// high as its wrapped message needs; the widget also holds the room of the card's shadow.
class TopRightToast final : public QWidget {
    Q_OBJECT
public:
    static constexpr int enterMs = 480;
    static constexpr int leaveMs = 320;
    static constexpr int minCardWidth = 280;
    static constexpr int maxCardWidth = 340;

    enum class State { entering, shown, leaving };

    TopRightToast(QWidget *window, const ThemeState &theme, ToastType type, QString title,
                  QString message, std::chrono::milliseconds duration,
                  std::optional<ToastAction> action = std::nullopt);
    ~TopRightToast() override;

    // The toast on screen, or null.
    static TopRightToast *current();
    // How long the toast stays before it starts to leave: the display time less the leaving,
    // kept between 300 ms and one minute.
    static int leaveDelayFor(std::chrono::milliseconds duration);

    ToastType type() const { return m_type; }
    const QString &title() const { return m_title; }
    const QString &message() const { return m_message; }
    State state() const;
    // 0 while off to the right and transparent, 1 in place.
    qreal progress() const { return m_progress; }
    // The wait between entering and leaving; an animation, so it runs on the animations' clock.
    QVariantAnimation *stay() const { return m_stay; }
    QRect cardRect() const { return m_cardRect; }
    QRect closeButtonRect() const { return m_closeRect; }
    // Where the action's link is; empty without one.
    QRect actionRect() const { return m_actionRect; }

    // Starts leaving, unless it is leaving already.
    void dismiss();
    // Another message in place, the card growing or shrinking to it: how far work has come.
    void setMessage(const QString &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *) override;

private:
    struct TextLine {
        QString text;
        QPointF origin; // baseline start, in card coordinates
    };

    void relayout();
    void place();
    void animateTo(qreal target, int durationMs);
    void onAnimationFinished();

    const ThemeState &m_theme;
    ToastType m_type;
    QString m_title;
    QString m_message;
    std::optional<ToastAction> m_action;
    QRect m_actionRect;
    bool m_actionHovered = false;
    QVariantAnimation *m_stay = nullptr;
    QVariantAnimation *m_animation = nullptr;
    qreal m_progress = 0;
    bool m_leaving = false;
    bool m_closeHovered = false;

    // Filled by relayout(), read by paint and clicks; card coordinates are the widget's.
    QRect m_cardRect;
    QRect m_iconRect;
    QRect m_titleRect;
    QRect m_closeRect;
    std::vector<TextLine> m_messageLines;
};
