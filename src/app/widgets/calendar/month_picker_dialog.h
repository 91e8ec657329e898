#pragma once

#include "calendar/calendar_dates.h"
#include "widgets/common/themed_dialog.h"

#include <array>

class MonthPickerView;

// The month picker: a year's twelve months, or (through the header) a page of twelve years to
// pick the year from. Choosing a month closes it with monthChosen(); closing it any other way
// leaves the calendar's month as it was.
class MonthPickerDialog final : public ThemedDialog {
    Q_OBJECT
public:
    MonthPickerDialog(QWidget *over, const ThemeState &theme, kivora::LocalDate focusedMonth);

    const kivora::MonthPicker &picker() const { return m_picker; }
    MonthPickerView *view() const { return m_view; }

signals:
    void monthChosen(kivora::LocalDate month);

private:
    kivora::MonthPicker m_picker;
    MonthPickerView *m_view = nullptr;
};

// The picker's painted face: the header (chevrons and the mode button) and the twelve cells,
// laid out once; painting, the pointer and the keyboard read the same boxes.
class MonthPickerView final : public QWidget {
    Q_OBJECT
public:
    enum class Part { none, back, header, forward, cell };
    struct Hit {
        Part part = Part::none;
        int cell = -1;
        friend bool operator==(const Hit &, const Hit &) = default;
    };

    MonthPickerView(kivora::MonthPicker &picker, const ThemeState &theme, QWidget *parent);

    // Where a part lies, for tests: `cell` counts 0..11 row by row.
    QRect partRect(Part part, int cell = -1) const;
    Hit hover() const { return m_hover; }

signals:
    void monthChosen(kivora::LocalDate month);

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *) override;

private:
    void relayout();
    Hit hitTest(QPoint pos) const;
    void activate(Hit hit);
    void setHover(Hit hit);

    kivora::MonthPicker &m_picker;
    const ThemeState &m_theme;
    // Filled by relayout(), read by paint, the pointer and the keyboard.
    QRect m_back;
    QRect m_header;
    QRect m_forward;
    std::array<QRect, 12> m_cells;
    Hit m_hover;
    int m_keyboardCell = -1; // the cell the arrows are on, once they were used
};
