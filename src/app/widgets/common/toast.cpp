/*
 * Shows one card at a time that slides in at the window's top right, waits and slides out again.
 * The constructor measures the card, places it and starts two animations: m_stay, whose end calls
 * dismiss(), and m_animation, which moves m_progress between 0 and 1. From m_progress place()
 * derives the position and paintEvent() the opacity. relayout() fills the rectangles that placing,
 * painting and mouse handling read, so it has to run before place(). Once the way out has
 * finished, the card hides and deletes itself.
 */
#include "widgets/common/toast.h"

#include "theme/app_fonts.h"
#include "theme/icons.h"
#include "theme/theme_state.h"
#include "widgets/common/panel_paint.h"

#include <QEasingCurve>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

constexpr int topGap = 20;
constexpr int rightGap = 16;
constexpr int paddingX = 16;
constexpr int paddingY = 14;
constexpr int radius = 12;
constexpr int iconSize = 26;
constexpr int iconGap = 12;
constexpr qreal messageLineHeight = 1.4;
constexpr int messageGap = 3;
constexpr int closeSize = 16;
constexpr int closeGap = 8;
constexpr int actionGap = 6;
constexpr SoftShadow cardShadow{4, 16};
// Room around the card for its shadow.
constexpr int margin = int(cardShadow.blur);
constexpr int shadowDrop = int(cardShadow.offset);
// How far right of its place the card starts, in card widths.
constexpr qreal slideDistance = 1.3;

// Does not own the toast, which is a child of its window and goes with it.
QPointer<TopRightToast> s_current;

// How a toast of each kind looks: its card, its accent (the icon and the title) and its icon.
struct ToastLook {
    // Members of the palette rather than colours, so each paint reads them from the theme as it is
    // then.
    QColor AppColors::*background;
    QColor AppColors::*accent;
    Icon icon;
};

ToastLook lookOf(ToastType type)
{
    switch (type) {
    case ToastType::success:
        return {&AppColors::toastSuccessBg, &AppColors::toastSuccessAccent, Icon::checkCircle};
    case ToastType::progress:
        // Work under way is no failure: the confirmation's colours, with its own icon.
        return {&AppColors::toastSuccessBg, &AppColors::toastSuccessAccent, Icon::info};
    case ToastType::error:
        return {&AppColors::toastErrorBg, &AppColors::toastErrorAccent, Icon::errorCircle};
    case ToastType::reminder:
        break;
    }
    return {&AppColors::toastReminderBg, &AppColors::toastReminderAccent, Icon::notifications};
}

} // namespace

// The old toast goes even when `window` is null, so such a call just clears the screen of it.
void showTopRightToast(QWidget *window, const ThemeState &theme, ToastType type,
                       const QString &title, const QString &message,
                       std::chrono::milliseconds duration, std::optional<ToastAction> action)
{
    if (s_current)
        delete s_current.data(); // replaced at once, without leaving
    if (!window)
        return;
    s_current = new TopRightToast(window->window(), theme, type, title, message, duration,
                                  std::move(action));
}

TopRightToast *TopRightToast::current()
{
    return s_current.data();
}

int TopRightToast::leaveDelayFor(std::chrono::milliseconds duration)
{
    // For 3000 ms the wait is 2680, and the 320 of leaving complete it. 500 ms would give 180 and
    // is raised to 300. The clamp works on 64 bits, so a huge duration is cut to 60000 before it
    // becomes an int.
    return int(std::clamp<qint64>(qint64(duration.count()) - leaveMs, 300, 60'000));
}

TopRightToast::TopRightToast(QWidget *window, const ThemeState &theme, ToastType type,
                             QString title, QString message, std::chrono::milliseconds duration,
                             std::optional<ToastAction> action)
    : QWidget(window), m_theme(theme), m_type(type), m_title(std::move(title)),
      m_message(std::move(message)), m_action(std::move(action))
{
    setObjectName(QStringLiteral("toast"));
    // The widget is larger than the card; the window shows through around the rounded corners and
    // under the shadow.
    setAttribute(Qt::WA_NoSystemBackground);
    // Without tracking, moves would arrive only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    connect(&m_theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));

    m_animation = new QVariantAnimation(this);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toReal();
        place();
        update();
    });
    connect(m_animation, &QVariantAnimation::finished, this, &TopRightToast::onAnimationFinished);

    // A still animation rather than a QPauseAnimation: Qt times a pause with a timer of its own,
    // apart from the clock every other animation runs on.
    m_stay = new QVariantAnimation(this);
    m_stay->setStartValue(1.0);
    m_stay->setEndValue(1.0);
    m_stay->setDuration(leaveDelayFor(duration));
    connect(m_stay, &QVariantAnimation::finished, this, &TopRightToast::dismiss);

    window->installEventFilter(this);
    relayout();
    place();
    show();
    raise();
    // The wait starts together with the entrance, not after it, so the display time counts from
    // the first moment. A wait of 300 ms therefore ends during the 480 of entering, and dismiss()
    // turns the card back halfway.
    m_stay->start();
    animateTo(1, enterMs);
}

TopRightToast::~TopRightToast()
{
    // Removed in any way: neither animation may outlive the card.
    m_stay->stop();
    m_animation->stop();
    // A toast that has finished leaving waits for its deferred deletion, and a new one may have
    // taken its place by then; that one's pointer must stay.
    if (s_current == this)
        s_current = nullptr;
}

TopRightToast::State TopRightToast::state() const
{
    // Checked first, because the same animation also runs while leaving.
    if (m_leaving)
        return State::leaving;
    return m_animation->state() == QAbstractAnimation::Running ? State::entering : State::shown;
}

void TopRightToast::dismiss()
{
    if (m_leaving || isHidden())
        return;
    // Set before the animation restarts: onAnimationFinished() tells the end of leaving from the
    // end of entering by this flag alone. At progress 0.625 the way out takes 200 ms.
    m_leaving = true;
    m_stay->stop();
    // Back from wherever it is: leaving from halfway in takes half the leaving time.
    animateTo(0, int(std::lround(leaveMs * m_progress)));
}

// The wait is not restarted, so a new message does not keep the toast longer. The width may change
// with the text, and place() then brings the right edge back to its distance from the window's
// edge.
void TopRightToast::setMessage(const QString &message)
{
    if (message == m_message)
        return;
    m_message = message;
    relayout();
    place();
    update();
}

void TopRightToast::animateTo(qreal target, int durationMs)
{
    m_animation->stop();
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(target);
    // Leaving at progress 0 asks for 0 ms; the duration is kept at 1 or more.
    m_animation->setDuration(std::max(1, durationMs));
    m_animation->start();
}

void TopRightToast::onAnimationFinished()
{
    if (!m_leaving)
        return;
    // Cleared now, so that current() gives null although the deletion comes later. It is deferred
    // because this runs inside a signal of the animation, a child of the toast.
    if (s_current == this)
        s_current = nullptr;
    hide();
    deleteLater();
}

// Watches the window without holding back its events. Raising waits for the next turn of the event
// loop, since a child is still being constructed when ChildAdded arrives; with the toast as
// context, the call is dropped if the toast is gone by then.
bool TopRightToast::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent()) {
        if (event->type() == QEvent::Resize)
            place();
        else if (event->type() == QEvent::ChildAdded)
            // Screens built after the toast appeared must not cover it.
            QTimer::singleShot(0, this, [this] { raise(); });
    }
    return QWidget::eventFilter(watched, event);
}

void TopRightToast::relayout()
{
    const QFont titleFont = textFont(TextRole::toastTitle);
    const QFont messageFont = textFont(TextRole::label);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF messageMetrics(messageFont);

    // As wide as the text wants, within 280 to 340; the message wraps inside that.
    const int chrome = 2 * paddingX + iconSize + iconGap + closeGap + closeSize;
    const qreal wanted = std::max(titleMetrics.horizontalAdvance(m_title),
                                  messageMetrics.horizontalAdvance(m_message));
    // The fixed parts take 94 pixels, so the text gets 186 in the narrowest card and 246 in the
    // widest. A text that wants 200 makes a card of 294.
    const int cardWidth = std::clamp(int(std::ceil(wanted)) + chrome, minCardWidth, maxCardWidth);
    const int textLeft = paddingX + iconSize + iconGap;
    const int textWidth = cardWidth - chrome;

    const int titleHeight = int(std::ceil(titleMetrics.height()));
    m_titleRect = QRect(margin + textLeft, margin + paddingY, textWidth, titleHeight);

    m_messageLines.clear();
    const qreal lineHeight = messageFont.pixelSize() * messageLineHeight;
    // Half the extra line height goes above the glyphs and half below, as in a styled text.
    const qreal leading = (lineHeight - messageMetrics.height()) / 2;
    // QRect::bottom() is the last row inside the title, hence the 1 before the gap.
    qreal y = m_titleRect.bottom() + 1 + messageGap;
    QTextLayout layout(m_message, messageFont);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(textWidth);
        m_messageLines.push_back(
            {m_message.mid(line.textStart(), line.textLength()).trimmed(),
             QPointF(margin + textLeft, y + leading + messageMetrics.ascent())});
        y += lineHeight;
    }
    layout.endLayout();
    m_actionRect = {};
    if (m_action) {
        const QFontMetrics actionMetrics(textFont(TextRole::toastTitle));
        y += actionGap;
        m_actionRect =
            QRect(margin + textLeft, int(std::ceil(y)),
                  actionMetrics.horizontalAdvance(m_action->text), actionMetrics.height());
        y = m_actionRect.bottom() + 1;
    }

    const int textBottom = int(std::ceil(y)) - margin;
    // The icon sets the least height: text 20 high still gives 26 + 28 = 54, while text 46 high
    // gives 74.
    const int cardHeight = std::max(iconSize, textBottom - paddingY) + 2 * paddingY;
    m_cardRect = QRect(margin, margin, cardWidth, cardHeight);
    m_iconRect = QRect(margin + paddingX, margin + paddingY, iconSize, iconSize);
    m_closeRect = QRect(m_cardRect.right() + 1 - paddingX - closeSize, margin + paddingY, closeSize,
                        closeSize);
    // The shadow is shifted down, so the extra room for that is added at the bottom only.
    resize(cardWidth + 2 * margin, cardHeight + 2 * margin + shadowDrop);
}

void TopRightToast::place()
{
    const auto *window = parentWidget();
    const qreal slide = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(m_progress);
    const int offset = int(std::lround(slideDistance * m_cardRect.width() * (1 - slide)));
    // The widget's margin is taken off so that the card, not the widget, keeps the gaps. In a
    // window 1000 wide a card of 280 puts the widget at 688 and the card from 704 to 984. At
    // progress 0 it is 364 further right, wholly outside; halfway, the curve has already covered
    // 0.875 of the way.
    move(window->width() - rightGap - m_cardRect.width() - margin + offset, topGap - margin);
}

void TopRightToast::paintEvent(QPaintEvent *)
{
    const AppColors &colors = m_theme.colors();
    const ToastLook look = lookOf(m_type);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(QEasingCurve(QEasingCurve::OutQuad).valueForProgress(m_progress));

    paintSoftShadow(p, m_cardRect, radius, colors.toastShadow, cardShadow);

    QPainterPath card;
    card.addRoundedRect(m_cardRect, radius, radius);
    p.fillPath(card, colors.*look.background);

    const QColor accent = colors.*look.accent;
    paintIcon(p, look.icon, m_iconRect, iconSize, accent);

    p.setFont(textFont(TextRole::toastTitle));
    p.setPen(accent);
    // The title stays on one line and is cut with an ellipsis where the widest card cannot hold
    // it.
    p.drawText(m_titleRect, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(p.font()).elidedText(m_title, Qt::ElideRight, m_titleRect.width()));

    p.setFont(textFont(TextRole::label));
    p.setPen(colors.toastMessage);
    for (const TextLine &line : m_messageLines)
        p.drawText(line.origin, line.text);

    if (m_action) {
        QFont font = textFont(TextRole::toastTitle);
        font.setUnderline(m_actionHovered);
        p.setFont(font);
        p.setPen(colors.accent);
        p.drawText(m_actionRect, Qt::AlignLeft | Qt::AlignVCenter, m_action->text);
    }

    QColor cross = colors.toastClose;
    if (m_closeHovered)
        cross.setAlphaF(std::min(1.0f, cross.alphaF() * 1.8f));
    // Hovering makes the cross more opaque: an alpha of 0.5 becomes 0.9, and from about 0.56 on it
    // is full.
    paintIcon(p, Icon::close, m_closeRect, closeSize, cross);
}

void TopRightToast::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // The same slack as in mouseReleaseEvent(), so the hand cursor shows where a click on the
    // cross counts.
    const bool hovered = m_closeRect.adjusted(-4, -4, 4, 4).contains(at);
    const bool onAction = m_actionRect.adjusted(-4, -4, 4, 4).contains(at);
    if (hovered != m_closeHovered || onAction != m_actionHovered) {
        m_closeHovered = hovered;
        m_actionHovered = onAction;
        setCursor(hovered || onAction ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
}

void TopRightToast::leaveEvent(QEvent *)
{
    // No move event comes once the pointer is outside, so the highlight is taken back here.
    if (m_closeHovered || m_actionHovered) {
        m_closeHovered = false;
        m_actionHovered = false;
        unsetCursor();
        update();
    }
}

void TopRightToast::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A few pixels of slack: the cross is small.
    const QPoint at = event->position().toPoint();
    if (m_action && m_actionRect.adjusted(-4, -4, 4, 4).contains(at)) {
        // Once: the toast goes, and what it offered with it.
        auto run = std::exchange(m_action->run, {});
        dismiss();
        // The callable was moved into a local, leaving an empty one behind: a second click while
        // the card leaves runs nothing. It may itself show a new toast, which deletes this one, so
        // no member is touched after the call.
        if (run)
            run();
        return;
    }
    if (m_closeRect.adjusted(-4, -4, 4, 4).contains(at))
        dismiss();
}
