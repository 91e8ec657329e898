/*
 * Supplies the parts of the schedule form: a time field with a clearing cross, a row of colour
 * swatches and a row of reminder chips. None of them decides the form's values. They emit what the
 * user asked for, and the owner answers with setTime() or setChosen(), which alone change what is
 * shown. The chips are painted on one widget from rectangles fixed in the constructor, each with a
 * fill level from 0 to 1 that its animation drives and paintEvent() reads.
 */
#include "widgets/calendar/schedule_form_widgets.h"

#include "calendar/calendar_dates.h"
#include "theme/app_fonts.h"
#include "theme/theme_state.h"
#include "utils/text.h"
#include "widgets/calendar/calendar_metrics.h"
#include "widgets/common/color_swatches.h"
#include "widgets/common/icon_button.h"
#include "widgets/common/painted_button.h"
#include "widgets/common/text_button.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>

using namespace calendarview;

namespace {

constexpr IconButton::Style clearStyle{timeClearSide, timeClearIconSize, &AppColors::icon,
                                       &AppColors::primaryText, timeClearSide / 2.0};
// Room for the circle plus a gap and a ring on both sides. With a circle of 20, a gap of 2 and a
// ring of 2 the slot would be 20 + 2 * 4 = 28.
constexpr int colorSlot = colorCircle + 2 * (colorRingGap + colorRingWidth);
// One column for each palette colour keeps them in a single row. The inset equals the gap plus the
// ring, so the circle keeps its diameter of colorCircle inside the slot.
constexpr ColorSwatches::Style colorStyle{
    .side = colorSlot,
    .gap = colorGap,
    .columns = int(kivora::calendarPalette.size()),
    .colorInset = colorRingGap + colorRingWidth,
    .current = {&AppColors::calendarText, colorRingWidth, colorRingWidth / 2.0, Qt::SolidLine,
                &AppColors::accent},
    .behaviour = ColorSwatches::Behaviour::picker,
};

TextButton::Style timeStyle()
{
    TextButton::Style style;
    style.font = TextRole::label;
    style.color = &AppColors::secondaryText;
    style.icon = Icon::schedule;
    style.iconSize = timeIconSize;
    style.iconGap = timeIconGap;
    style.paddingX = timeButtonPaddingX;
    // Two less than the field's height, which leaves the one pixel above and below that the
    // field's layout margins reserve for its outline.
    style.height = timeButtonHeight - 2;
    style.radius = 6;
    style.alignment = Qt::AlignLeft;
    return style;
}

} // namespace

// --- TimeField

TimeField::TimeField(const QString &placeholder, const QString &name, const ThemeState &theme,
                     QWidget *parent)
    : QWidget(parent), m_theme(theme), m_placeholder(placeholder)
{
    setObjectName(name);
    setFixedHeight(timeButtonHeight);
    m_button = new TextButton(placeholder, timeStyle(), theme, this);
    // Names derive from the field's own, so "scheduleStart" gives "scheduleStartButton" and
    // "scheduleStartClear".
    m_button->setObjectName(name + QStringLiteral("Button"));
    m_clear = new IconButton(Icon::close, clearStyle, theme, this);
    m_clear->setObjectName(name + QStringLiteral("Clear"));
    m_clear->setFocusPolicy(Qt::StrongFocus);
    m_clear->setToolTip(QStringLiteral("지우기"));
    m_clear->hide();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(1, 1, 6, 1);
    row->setSpacing(0);
    row->addWidget(m_button);
    row->addWidget(m_clear);
    // The field stores no time. Both clicks are only passed on, and the display changes when the
    // owner calls setTime().
    connect(m_button, &QAbstractButton::clicked, this, &TimeField::pickRequested);
    connect(m_clear, &QAbstractButton::clicked, this, &TimeField::clearRequested);
    connect(&theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
}

// Without a time the button falls back to the placeholder in the quieter colour and the cross is
// hidden, as there is nothing to clear.
void TimeField::setTime(std::optional<kivora::TimeOfDay> time)
{
    m_button->setContent(time ? toQString(kivora::_formatTime(*time)) : m_placeholder,
                         Icon::schedule);
    m_button->setColor(time ? &AppColors::primaryText : &AppColors::secondaryText);
    // The cross would take the keyboard with it: hand it to the time button first.
    if (!time && m_clear->hasFocus())
        m_button->setFocus(Qt::OtherFocusReason);
    m_clear->setVisible(bool(time));
}

void TimeField::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    // Half a pixel inwards centres the one-pixel pen on the edge pixels: at a width of 100 the
    // line runs from 0.5 to 99.5 and is neither cut off nor blurred over two pixels.
    outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.strokePath(outline, QPen(m_theme.colors().reminderChipBorder, 1));
}

// --- The colours

ColorSwatches *makeScheduleColors(const ThemeState &theme, QWidget *parent)
{
    // The swatches follow the palette's order, so the index that ColorSwatches reports can be
    // stored as the schedule's colour index unchanged.
    std::vector<QColor> colors;
    for (std::size_t i = 0; i < kivora::calendarPalette.size(); ++i)
        colors.push_back(scheduleColor(std::int64_t(i)));
    auto *swatches = new ColorSwatches(std::move(colors), colorStyle, theme, parent);
    swatches->setObjectName(QStringLiteral("scheduleColors"));
    swatches->setAccessibleName(QStringLiteral("색상"));
    swatches->setCursor(Qt::PointingHandCursor);
    return swatches;
}

// --- ReminderChips

ReminderChips::ReminderChips(const ThemeState &theme, QWidget *parent)
    : QWidget(parent), m_theme(theme)
{
    setObjectName(QStringLiteral("scheduleReminders"));
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("알림 주기"));
    setMouseTracking(true);
    // Sized for the heavier chosen text, so choosing never moves a chip.
    const QFontMetrics metrics(textFont(TextRole::reminderChipChosen));
    int left = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Each chip is as wide as its text plus padding on both sides. A text of 30 with a padding
        // of 8 gives 46, and with a gap of 6 the next chip starts at 52.
        const int w = metrics.horizontalAdvance(toQString(kivora::reminderChoices[i].label)) +
                      2 * reminderChipPaddingX;
        m_chips[i] = QRect(left, 0, w, reminderChipHeight);
        left += w + reminderChipGap;

        // Each chip has its own animation, so several can fade at once. The lambda captures i by
        // value, as the loop variable is gone when it runs.
        auto *animation = new QVariantAnimation(this);
        animation->setDuration(reminderAnimationMs);
        animation->setEasingCurve(QEasingCurve::OutCubic);
        connect(animation, &QVariantAnimation::valueChanged, this, [this, i](const QVariant &v) {
            m_fill[i] = v.toReal();
            update();
        });
        m_animations[i] = animation;
    }
    // The loop adds a gap after the last chip as well, which is taken off here.
    setFixedSize(left - reminderChipGap, reminderChipHeight);
    connect(&theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
}

// Fades each chip whose state changed and leaves the rest alone. This is the only place that
// writes m_chosen.
void ReminderChips::setChosen(const std::set<std::int64_t> &minutes)
{
    for (std::size_t i = 0; i < count; ++i) {
        const bool chosen = minutes.contains(kivora::reminderChoices[i].minutes);
        if (chosen == m_chosen[i])
            continue;
        m_chosen[i] = chosen;
        QVariantAnimation *animation = m_animations[i];
        animation->stop();
        // Starts from the fill as it is now, so a chip switched back halfway does not jump: one at
        // 0.4 on its way up runs from 0.4 down to 0.
        animation->setStartValue(m_fill[i]);
        animation->setEndValue(chosen ? 1.0 : 0.0);
        animation->start();
    }
}

// Only announces the chip under the pointer; its look changes when the owner calls setChosen(). A
// click in the gap between chips does nothing.
void ReminderChips::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    for (std::size_t i = 0; i < count; ++i)
        if (m_chips[i].contains(event->position().toPoint()))
            emit toggled(kivora::reminderChoices[i].minutes);
}

void ReminderChips::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const bool overChip = std::any_of(m_chips.begin(), m_chips.end(),
                                      [pos](const QRect &chip) { return chip.contains(pos); });
    setCursor(overChip ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ReminderChips::keyPressEvent(QKeyEvent *event)
{
    // After a mouse click the widget has focus but no keyboard chip, so the keys start from the
    // first one.
    if (m_keyboardChip < 0)
        m_keyboardChip = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        // The arrows stop at the first and last chip instead of wrapping round.
        m_keyboardChip = std::max(0, m_keyboardChip - 1);
        return update();
    case Qt::Key_Right:
        m_keyboardChip = std::min(int(count) - 1, m_keyboardChip + 1);
        return update();
    case Qt::Key_Space:
        update();
        return emit toggled(kivora::reminderChoices[std::size_t(m_keyboardChip)].minutes);
    default:
        return QWidget::keyPressEvent(event);
    }
}

void ReminderChips::focusInEvent(QFocusEvent *event)
{
    // The ring appears at once when focus came from the keyboard. After a click it stays away
    // until a key is pressed.
    m_keyboardChip = isKeyboardFocus(event) ? 0 : -1;
    update();
}

void ReminderChips::focusOutEvent(QFocusEvent *)
{
    m_keyboardChip = -1;
    update();
}

void ReminderChips::paintEvent(QPaintEvent *)
{
    const AppColors &colors = m_theme.colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal radius = reminderChipHeight / 2.0;
    for (std::size_t i = 0; i < count; ++i) {
        const QRectF chip = QRectF(m_chips[i]).adjusted(0.5, 0.5, -0.5, -0.5);
        // The fill level drives the whole look, so border, background and text change together
        // during the fade.
        const qreal t = m_fill[i];
        QPainterPath path;
        path.addRoundedRect(chip, radius, radius);
        QColor fill = colors.accent;
        fill.setAlphaF(float(t));
        p.fillPath(path, fill);
        p.strokePath(path, QPen(mixColor(colors.reminderChipBorder, colors.accent, t), 1));
        // Past the halfway point the chip is mostly accent coloured, so the ring turns to onAccent
        // to stay visible.
        if (int(i) == m_keyboardChip && hasFocus())
            p.strokePath(path, QPen(t > 0.5 ? colors.onAccent : colors.accent, 1.5));
        // A font cannot be blended like a colour, so it switches at the halfway point. The chip's
        // width already allows for the heavier one.
        p.setFont(textFont(t > 0.5 ? TextRole::reminderChipChosen : TextRole::reminderChip));
        p.setPen(mixColor(colors.secondaryText, colors.onAccent, t));
        p.drawText(m_chips[i], Qt::AlignCenter, toQString(kivora::reminderChoices[i].label));
    }
}
