#pragma once

#include "models/calendar_schedule.h"

#include <QColor>
#include <QPixmap>
#include <QStaticText>
#include <QString>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class IconButton;
class ThemeState;

// The schedules of the day in the schedule dialog, one row each in stored order, with thin lines
// between them: a dot in the schedule's colour, its title, its time under it, and a bin that
// asks to delete it. A click on a row (or Enter on the row the arrows reach) asks to edit its
// schedule, whose row stays marked meanwhile. Rows are laid out once; the bins are real buttons
// so the keyboard reaches them. A change repaints only the rows it touched, and the texts are
// laid out once per row.
class ScheduleList final : public QWidget {
    Q_OBJECT
public:
    ScheduleList(const ThemeState &theme, QWidget *parent);

    // Rows that stay the same keep their place and are not painted again.
    void setSchedules(const std::vector<kivora::CalendarSchedule> &schedules);
    std::size_t rowCount() const { return m_rows.size(); }
    // The row's title and time line as shown (the time empty when there is none).
    QString titleText(std::size_t row) const { return m_rows[row].title; }
    QString timeText(std::size_t row) const { return m_rows[row].time; }
    IconButton *deleteButton(std::size_t row) const { return m_deleteButtons[row]; }
    int contentHeight() const;
    QRect rowRect(std::size_t row) const { return m_rows[row].box; }
    // The schedule being edited, marked; none when a new one is being made.
    void setEditingId(std::optional<std::string> id);

signals:
    void deleteRequested(const std::string &id, const QString &title);
    void editRequested(const std::string &id);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void leaveEvent(QEvent *) override;

private:
    struct Row {
        std::string id;
        QString title;
        QString time;
        std::int64_t colorIndex = 0;
        QRect box;
        QStaticText timeLine;
        // The title drawn in the colour it was drawn for, until the look or the width changes.
        QPixmap titlePicture;
        QColor titleColor;

        bool sameAs(const Row &other) const
        {
            return id == other.id && title == other.title && time == other.time &&
                   colorIndex == other.colorIndex;
        }
    };

    static Row rowOf(const kivora::CalendarSchedule &schedule);
    // Rows from `first` on were replaced: their bins follow, and they are painted again.
    void rowsChanged(std::size_t first, std::size_t oldCount);
    void placeRow(std::size_t i);
    void relayout();

    const ThemeState &m_theme;
    const int m_titleHeight;
    const int m_timeHeight;
    std::vector<Row> m_rows;
    std::vector<IconButton *> m_deleteButtons;
    int m_hoverRow = -1; // the row under the pointer, tinted
    int m_keyRow = -1;   // the row the arrows reached, ringed while the list has the keyboard
    std::optional<std::string> m_editingId;
};
