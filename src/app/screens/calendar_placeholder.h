#pragma once

#include <QWidget>

class ThemeState;

// Stands in the work area while the calendar is chosen, until the month view exists.
class CalendarPlaceholder final : public QWidget {
public:
    explicit CalendarPlaceholder(const ThemeState &theme, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    const ThemeState &m_theme;
};
