#pragma once

#include "theme/app_fonts.h"
#include "widgets/common/composing_line_edit.h"

class ThemeState;

// A one-line field on a soft fill with a thin outline that turns into the accent while it has
// the keyboard: the settings' workspace name, the schedule form's title. Its palette follows
// every step of a change of look.
class FilledLineEdit final : public ComposingLineEdit {
public:
    FilledLineEdit(TextRole font, const ThemeState &theme, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyColors();

    const ThemeState &m_theme;
};
