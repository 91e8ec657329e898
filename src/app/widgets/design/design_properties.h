#pragma once

#include "documents/design_document.h"

#include <QScrollArea>

#include <functional>

class ColorSwatches;
class ComposingLineEdit;
class DesignNumberField;
class QLabel;
class QSlider;
class TextButton;
class ThemeState;
class ThemedLabel;

// The properties of the selected element, 220 wide on the right of the canvas and scrolling
// when taller than the window: name, position, size, fill and stroke colour, stroke width,
// opacity, corner radius (rectangles), font size and content (texts), and the delete button.
// Every edit goes to the view's update operation, which has the document change the element.
//
// The name and content fields are filled when another element is selected and never while the
// same one stays, so the caret and an input method's composition survive every save; the
// numbers, colours and opacity are refilled from the element after every change.
class DesignPropertiesPanel final : public QScrollArea {
public:
    using Changes = kivora::DesignElementChanges;
    using Update = std::function<void(const Changes &, kivora::CanvasEdit)>;
    static constexpr int panelWidth = 220;
    // How narrow it may become on a small window.
    static constexpr int narrowestWidth = 180;

    DesignPropertiesPanel(const ThemeState &theme, Update updateEl,
                          std::function<void()> deleteSelected, QWidget *parent);

    // Shows `element`; the text fields are filled when it is another element than before.
    void showElement(const kivora::DesignElement &element);
    // Refills the numbers, colours and opacity from the element shown, and its texts where they
    // differ from the fields'.
    void refresh(const kivora::DesignElement &element);

    ComposingLineEdit *nameField() const { return m_name; }
    ComposingLineEdit *textField() const { return m_text; }
    DesignNumberField *numberField(const char *name) const;
    ColorSwatches *fillGrid() const { return m_fill; }
    ColorSwatches *strokeGrid() const { return m_stroke; }
    QSlider *opacitySlider() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    DesignNumberField *addNumber(const QString &label, const char *name,
                                 std::function<Changes(double)> changes);
    QWidget *row(std::initializer_list<QWidget *> widgets);

    const ThemeState &m_theme;
    Update m_updateEl;
    std::string m_elementId;
    bool m_filling = false;

    ComposingLineEdit *m_name = nullptr;
    DesignNumberField *m_x = nullptr;
    DesignNumberField *m_y = nullptr;
    DesignNumberField *m_w = nullptr;
    DesignNumberField *m_h = nullptr;
    QWidget *m_fillSection = nullptr;
    ColorSwatches *m_fill = nullptr;
    ColorSwatches *m_stroke = nullptr;
    DesignNumberField *m_strokeWidth = nullptr;
    ThemedLabel *m_opacityLabel = nullptr;
    QSlider *m_opacity = nullptr;
    DesignNumberField *m_cornerRadius = nullptr;
    DesignNumberField *m_fontSize = nullptr;
    QWidget *m_textSection = nullptr;
    ComposingLineEdit *m_text = nullptr;
    TextButton *m_delete = nullptr;
};
