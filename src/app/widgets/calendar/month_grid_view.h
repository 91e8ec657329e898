#pragma once

#include "calendar/month_grid.h"

#include <QPixmap>
#include <QStaticText>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <optional>
#include <vector>

class ThemeState;

// The weeks of one month, painted as one widget: the weekday names, then rows of seven days with
// their labels and up to two schedule chips each. relayout() lays the cells out once into a
// vector of boxes that painting and the mouse both read; the texts are laid out there too, so a
// paint only draws what is ready.
class MonthGridView final : public QWidget {
    Q_OBJECT
public:
    explicit MonthGridView(const ThemeState &theme, QWidget *parent = nullptr);

    // The month's cells, in grid order, and the day that is selected (if any).
    void setCells(std::vector<kivora::CalendarCell> cells);
    // The schedules of the cell at `index` alone, when only its day's list changed: that cell is
    // laid out and painted again, nothing else.
    void setSchedules(std::size_t index, std::vector<kivora::CalendarSchedule> schedules);
    void setSelectedDate(std::optional<kivora::LocalDate> date);
    const std::vector<kivora::CalendarCell> &cells() const { return m_cells; }

    // Where the day's cell lies; empty when the day is not on the grid. Tests click with it.
    QRect cellRect(kivora::LocalDate date) const;
    // The rectangle of the cell's chip `index`, or of its "+N 더보기" line (index 2); empty when
    // the cell shows no such part.
    QRect chipRect(kivora::LocalDate date, std::size_t index) const;
    // The texts a cell shows, top to bottom, for tests: the label ("3월 1", "02"), each chip's
    // title, then the "+N 더보기" line.
    QStringList cellTexts(kivora::LocalDate date) const;

signals:
    void dayClicked(kivora::LocalDate date);
    void dayContextMenuRequested(kivora::LocalDate date, QPoint globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    struct CellBox {
        QRect box;
        QRect label;
        QString monthText; // with its trailing blank, or empty
        QString dayText;
        QStaticText month;
        QStaticText day;
        QPointF monthAt;
        QPointF dayAt;
        QRectF mark; // today's circle or the selection's ring, round the day's number
        std::vector<QRect> chips;
        // The chips' titles, drawn on first paint; kept while the pixel ratio stays.
        std::vector<QPixmap> chipTitles;
        QRect more;
        QString moreText;
        QStaticText moreLine;
    };

    // Lays the cells out for the widget's size; repaints all of it unless told not to.
    void relayout(bool repaint = true);
    CellBox layoutCell(std::size_t index) const;
    int cellAt(QPoint pos) const;
    int indexOf(kivora::LocalDate date) const;
    void paintCell(QPainter &p, std::size_t index);

    const ThemeState &m_theme;
    std::array<QStaticText, 7> m_weekdayNames;
    std::vector<kivora::CalendarCell> m_cells;
    std::optional<kivora::LocalDate> m_selected;
    int m_rows = 0;
    // Filled by relayout(), read by paint and the mouse.
    std::vector<CellBox> m_boxes;
    std::vector<QRect> m_weekdayBoxes;
};
