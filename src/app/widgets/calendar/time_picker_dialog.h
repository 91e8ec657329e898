#pragma once

#include "models/calendar_schedule.h"
#include "widgets/common/themed_dialog.h"

#include <functional>

class QSpinBox;

// Chooses an hour and a minute on the 24-hour clock. Digits typed into either field replace it,
// the arrow keys and the wheel step it (round the clock), Tab goes from the hour to the minute,
// Enter chooses and Escape cancels. `chosen` runs only when a time was chosen.
class TimePickerDialog final : public ThemedDialog {
    Q_OBJECT
public:
    TimePickerDialog(QWidget *over, const ThemeState &theme, const QString &title,
                     kivora::TimeOfDay start, std::function<void(kivora::TimeOfDay)> chosen);

    kivora::TimeOfDay time() const;
    QSpinBox *hourField() const { return m_hour; }
    QSpinBox *minuteField() const { return m_minute; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QSpinBox *m_hour = nullptr;
    QSpinBox *m_minute = nullptr;
};
