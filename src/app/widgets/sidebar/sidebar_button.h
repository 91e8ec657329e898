#pragma once

#include "theme/icons.h"
#include "widgets/common/painted_button.h"

#include <QString>

class QPainter;
struct AppColors;

// A painted button of the sidebar. It lights with the hover background under the pointer, and
// with the same background instead of a ring while it holds a focus the keyboard gave it; a click
// quiets that. Space presses it at once, as Enter does, and the arrows go on to the sidebar.
class SidebarPressable : public PaintedButton {
    Q_OBJECT
public:
    explicit SidebarPressable(const ThemeState &theme, QWidget *parent = nullptr);

protected:
    bool highlighted() const { return underMouse() || showsFocusRing(); }

    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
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
