#pragma once

#include "widgets/common/painted_button.h"

#include <QWidget>

class IconButton;
class TextButton;
class ThemeState;

// What floats over the diagram canvas, outside its zoom: the toolbar at the bottom right, the
// relation-mode banner at the top.

// Buttons on a small panel: add an entity, connect two (shown active while relation mode is on),
// "SQL 변환" with its label, so the conversion is found without the canvas's menu, and reset the
// view.
class ErdToolbar final : public QWidget {
public:
    // Around the panel inside the widget, for its shadow.
    static constexpr int shadowRoom = 12;

    explicit ErdToolbar(const ThemeState &theme, QWidget *parent);

    IconButton *addButton() const { return m_add; }
    IconButton *connectButton() const { return m_connect; }
    TextButton *sqlButton() const { return m_sql; }
    IconButton *resetButton() const { return m_reset; }
    void setRelationMode(bool on);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    const ThemeState &m_theme;
    IconButton *m_add = nullptr;
    IconButton *m_connect = nullptr;
    TextButton *m_sql = nullptr;
    IconButton *m_reset = nullptr;
};

// The accent pill that says which entity to click next; a click on it leaves relation mode.
class RelationBanner final : public PaintedButton {
public:
    RelationBanner(const ThemeState &theme, QWidget *parent);

    void setSourceChosen(bool chosen);

protected:
    void paintEvent(QPaintEvent *) override;
};
