#pragma once

#include "models/calendar_schedule.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>
#include <set>

class ColorSwatches;
class IconButton;
class QVariantAnimation;
class TextButton;
class ThemeState;

// A time button of the schedule form in its outline: the clock and "시작 시간" while no time is
// set (in the hint's colour), the time once one is (in the text's colour), then a small cross
// that clears it.
class TimeField final : public QWidget {
    Q_OBJECT
public:
    TimeField(const QString &placeholder, const QString &name, const ThemeState &theme,
              QWidget *parent);

    void setTime(std::optional<kivora::TimeOfDay> time);
    TextButton *button() const { return m_button; }
    IconButton *clearButton() const { return m_clear; }

signals:
    void pickRequested();
    void clearRequested();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    const ThemeState &m_theme;
    QString m_placeholder;
    TextButton *m_button = nullptr;
    IconButton *m_clear = nullptr;
};

// The five schedule colours as circles; the chosen one wears a ring, in the accent while the
// keyboard brought the focus. Left and Right move the choice.
ColorSwatches *makeScheduleColors(const ThemeState &theme, QWidget *parent);

// The reminder choices as rounded chips; any number can be chosen. A chip fills with the
// accent (or empties) over 150 ms. The arrow keys move between chips and Space toggles one.
class ReminderChips final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::size_t count = 4;

    ReminderChips(const ThemeState &theme, QWidget *parent);

    void setChosen(const std::set<std::int64_t> &minutes);
    QRect chipRect(std::size_t index) const { return m_chips[index]; }
    // 0 unchosen .. 1 chosen, as painted now.
    qreal fill(std::size_t index) const { return m_fill[index]; }
    QVariantAnimation *animation(std::size_t index) const { return m_animations[index]; }

signals:
    void toggled(std::int64_t minutes);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *) override;

private:
    const ThemeState &m_theme;
    std::array<QRect, count> m_chips; // laid out once, read by paint and clicks
    std::array<bool, count> m_chosen{};
    std::array<qreal, count> m_fill{};
    std::array<QVariantAnimation *, count> m_animations{};
    int m_keyboardChip = -1; // shown only while the keyboard brought the focus
};
