/*
 * Shows one short notice at a time as a child widget laid over the bottom of a window.
 * showSnackbar deletes the notice that is still up, if there is one, and builds the next; the
 * constructor then sizes, places and shows the bar and starts the timer that deletes it. A single
 * guarded pointer, shared with currentSnackbar, tells whether a notice is alive.
 */
#include "utils/snackbar.h"

#include "theme/app_colors.h"
#include "theme/app_fonts.h"
#include "theme/theme_state.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int bottomMargin = 24;
constexpr int paddingX = 20;
constexpr int barHeight = 44;

class Snackbar final : public QWidget {
public:
    Snackbar(QWidget *window, const ThemeState &theme, QString text,
             std::chrono::milliseconds duration)
        : QWidget(window), m_theme(theme), m_text(std::move(text))
    {
        setObjectName(QStringLiteral("snackbar"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAccessibleName(m_text); // read out by screen readers, and by tests
        const int width =
            QFontMetrics(textFont(TextRole::bodyMedium)).horizontalAdvance(m_text) + 2 * paddingX;
        resize(width, barHeight);
        place();
        // The bar sits in no layout, so it watches the window's events and places itself again
        // after a resize.
        window->installEventFilter(this);
        QTimer::singleShot(duration, this, &QObject::deleteLater);
        connect(&theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
        raise();
        show();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize)
            place();
        return false;
    }

    void paintEvent(QPaintEvent *) override
    {
        const AppColors &colors = m_theme.colors();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(card, colors.snackbarBg);
        p.setFont(textFont(TextRole::bodyMedium));
        p.setPen(colors.snackbarText);
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    void place()
    {
        // Measured from the bottom edge: in a window 400 high the bar's top is at 400 - 24 - 44 =
        // 332.
        const QWidget *window = parentWidget();
        move((window->width() - width()) / 2, window->height() - bottomMargin - barHeight);
    }

    const ThemeState &m_theme;
    QString m_text;
};

QPointer<Snackbar> &shown()
{
    // The pointer turns null by itself when the timer deletes the bar, so a later delete through
    // it does nothing.
    static QPointer<Snackbar> snackbar;
    return snackbar;
}

} // namespace

void showSnackbar(QWidget *window, const ThemeState &theme, const QString &text,
                  std::chrono::milliseconds duration)
{
    delete shown().data();
    shown() = new Snackbar(window, theme, text, duration);
}

QWidget *currentSnackbar()
{
    return shown().data();
}
