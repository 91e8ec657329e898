#pragma once

#include "theme/icons.h"

#include <QString>
#include <QWidget>

class QPainter;
class ThemeState;
struct AppColors;

// A painted control of the sidebar that acts on a click, on Enter or on Space. It shows the
// hover background under the pointer, and the same background while it holds a focus the
// keyboard gave it; a focus left behind by a click shows nothing.
class SidebarPressable : public QWidget {
    Q_OBJECT
public:
    explicit SidebarPressable(const ThemeState &theme, QWidget *parent = nullptr);

signals:
    void activated();

protected:
    const ThemeState &theme() const { return m_theme; }
    bool highlighted() const { return m_hovered || m_keyboardFocus; }

    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    const ThemeState &m_theme;
    bool m_hovered = false;
    bool m_keyboardFocus = false;
    bool m_pressed = false;
};

// Icon (15) and label (13) on a rounded row: the action buttons under the workspace name and the
// "새 페이지" entry of the page tree, which paints itself through the same function.
void paintSidebarButton(QPainter &painter, const QRect &box, Icon icon, const QString &label,
                        int horizontalPadding, bool active, bool hovered, const AppColors &colors);

constexpr int sidebarButtonHeight = 28;

class SidebarButton final : public SidebarPressable {
    Q_OBJECT
public:
    SidebarButton(Icon icon, QString label, int horizontalPadding, const ThemeState &theme,
                  QWidget *parent = nullptr);

    void setActive(bool active);
    bool isActive() const { return m_active; }
    const QString &label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    Icon m_icon;
    QString m_label;
    int m_horizontalPadding;
    bool m_active = false;
};
