/*
 * Builds a dialog with an hour field and a minute field and passes the time to a callback when it
 * is accepted. The OK button and Enter both go through accept, the cancel button through reject,
 * and both end in QDialog's finished signal, where the result decides whether the callback runs.
 * The two spin boxes hold the only copy of the time; time() reads it from them when asked.
 */
#include "widgets/calendar/time_picker_dialog.h"

#include "theme/app_fonts.h"
#include "theme/theme_state.h"
#include "widgets/calendar/calendar_metrics.h"
#include "widgets/common/text_button.h"
#include "widgets/common/themed_label.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

using namespace calendarview;

namespace {

// An hour or a minute, always in two digits, that wraps round the clock.
class ClockField final : public QSpinBox {
public:
    // The start value is clamped, so an hour of 30 opens as 23. Wrapping takes 23 up to 0 and 0
    // down to 23, and each field wraps alone: minutes going from 59 to 0 leave the hour as it is.
    ClockField(int maximum, int value, QWidget *parent) : QSpinBox(parent)
    {
        setRange(0, maximum);
        setWrapping(true);
        setValue(std::clamp(value, 0, maximum));
        setAlignment(Qt::AlignCenter);
        setFont(textFont(TextRole::timePickerDigits));
        setFixedSize(timePickerFieldWidth, timePickerFieldHeight);
        setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        // Typing replaces the whole field, as on a clock: "0" then "9" gives 09.
        connect(this, &QSpinBox::editingFinished, this, [this] { selectAll(); });
    }

protected:
    // Pads to two digits in base ten, so 7 is shown as 07.
    QString textFromValue(int value) const override
    {
        return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
    }
    // The base class runs first, so the selection made here is the one that stays, and the next
    // digit typed replaces the old value.
    void focusInEvent(QFocusEvent *event) override
    {
        QSpinBox::focusInEvent(event);
        selectAll();
    }
};

// Both buttons come from here; the filled one needs the colour meant for text on the accent, the
// plain one the quieter text colour.
TextButton *answer(const QString &text, bool filled, const ThemeState &theme, QWidget *parent)
{
    TextButton::Style style;
    style.color = filled ? &AppColors::onAccent : &AppColors::secondaryText;
    style.filled = filled;
    return new TextButton(text, style, theme, parent);
}

} // namespace

TimePickerDialog::TimePickerDialog(QWidget *over, const ThemeState &theme, const QString &title,
                                   kivora::TimeOfDay start,
                                   std::function<void(kivora::TimeOfDay)> chosen)
    : ThemedDialog(over, theme)
{
    setObjectName(QStringLiteral("timePickerDialog"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(0);
    // The dialog takes exactly the size its contents ask for and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ThemedLabel *heading = makeTitle(title);
    heading->setObjectName(QStringLiteral("timePickerTitle"));
    layout->addWidget(heading);
    layout->addSpacing(20);

    m_hour = new ClockField(23, start.hour, this);
    m_hour->setObjectName(QStringLiteral("timePickerHour"));
    m_hour->setAccessibleName(QStringLiteral("시"));
    m_minute = new ClockField(59, start.minute, this);
    m_minute->setObjectName(QStringLiteral("timePickerMinute"));
    m_minute->setAccessibleName(QStringLiteral("분"));
    auto *fields = new QHBoxLayout;
    fields->setSpacing(8);
    // This stretch and the one after the minute's label share the spare width, which keeps the
    // fields centred.
    fields->addStretch();
    const QFont labelFont = textFont(TextRole::bodyMedium);
    fields->addWidget(m_hour);
    fields->addWidget(
        new ThemedLabel(QStringLiteral("시"), labelFont, &AppColors::secondaryText, theme, this));
    fields->addSpacing(8);
    fields->addWidget(m_minute);
    fields->addWidget(
        new ThemedLabel(QStringLiteral("분"), labelFont, &AppColors::secondaryText, theme, this));
    fields->addStretch();
    layout->addLayout(fields);
    layout->addSpacing(24);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // A stretch on this side only pushes both buttons to the right edge.
    buttons->addStretch();
    TextButton *cancel = answer(QStringLiteral("취소"), false, theme, this);
    cancel->setObjectName(QStringLiteral("timePickerCancel"));
    TextButton *ok = answer(QStringLiteral("확인"), true, theme, this);
    ok->setObjectName(QStringLiteral("timePickerOk"));
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    layout->addLayout(buttons);

    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(ok, &QAbstractButton::clicked, this, &QDialog::accept);
    // Listening to finished covers buttons and keys in one place. The callback is moved into the
    // connection and lives as long as it does; the fields still exist when it runs, so time() can
    // read them.
    connect(this, &QDialog::finished, this, [this, chosen = std::move(chosen)](int result) {
        if (result == QDialog::Accepted)
            chosen(time());
    });
    setInitialFocus(m_hour);
}

// Although const, this can change what the fields hold, because interpretText turns pending text
// into a value first.
kivora::TimeOfDay TimePickerDialog::time() const
{
    // A field left half-typed counts as what it shows.
    m_hour->interpretText();
    m_minute->interpretText();
    return {m_hour->value(), m_minute->value()};
}

void TimePickerDialog::keyPressEvent(QKeyEvent *event)
{
    // The fields hand Enter on: it chooses the time shown.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return accept();
    // Other keys keep the base dialog's handling.
    ThemedDialog::keyPressEvent(event);
}
