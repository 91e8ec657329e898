#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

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

// The sixteen colours an element can take, as 18-pixel swatches that wrap to the panel's width;
// the current colour's swatch wears an accent frame, and the transparent one is white with a red
// diagonal. A click, or Enter or Space on the swatch the arrows reached, chooses.
class DesignSwatchGrid final : public QWidget {
public:
    static const std::vector<std::uint32_t> &swatches();

    explicit DesignSwatchGrid(const ThemeState &theme, QWidget *parent);

    void setCurrent(std::uint32_t argb);
    QRect swatchRect(std::size_t index) const;

    std::function<void(std::uint32_t)> onChosen;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int columns(int width) const;

    const ThemeState &m_theme;
    std::uint32_t m_current = 0;
    std::size_t m_keyIndex = 0;
};
