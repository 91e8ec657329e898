#pragma once

#include <QWidget>

#include <functional>

class ComposingLineEdit;
class QLabel;
class ThemeState;

// A number of the properties panel with its label inside the field's frame. It shows the
// element's value rounded to a whole number and submits what is typed on Enter only, when it
// reads as a finite decimal; other text stays until the panel is refilled. Enter while an input
// method is still composing submits nothing: the syllable is not written yet.
class DesignNumberField final : public QWidget {
public:
    DesignNumberField(const QString &label, const ThemeState &theme, QWidget *parent);

    // Shows `value`; the text being typed is replaced only when the shown number changes or the
    // field is not being edited, so a refill after another edit never eats typing here.
    void setValue(double value);
    ComposingLineEdit *edit() const { return m_edit; }

    std::function<void(double)> onSubmit;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void submit();

    const ThemeState &m_theme;
    QLabel *m_label = nullptr;
    ComposingLineEdit *m_edit = nullptr;
    QString m_shown;
};
