#pragma once

#include <QString>
#include <QWidget>

class ControllerBridge;
class QLineEdit;
class ThemeState;

// The top of the sidebar: the logo, the workspace name and a pencil. A click turns the name
// into a field with the whole text selected; Enter or leaving the field saves it. A re-sync
// while the field is open never touches it, so typing, the caret and IME composition survive.
class WorkspaceHeader final : public QWidget {
    Q_OBJECT
public:
    static constexpr int headerHeight = 50;

    WorkspaceHeader(ControllerBridge &bridge, const ThemeState &theme, QWidget *parent = nullptr);

    // The name to show while not editing.
    void setName(const QString &name);
    const QString &name() const { return m_name; }
    bool isEditing() const { return m_editing; }
    QLineEdit *nameField() const { return m_field; }

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void relayout();
    void applyFieldLook();
    void paintLogo(QPainter &painter) const;
    void _startEditingName();
    void _saveName();

    ControllerBridge &m_bridge;
    const ThemeState &m_theme;
    QLineEdit *m_field = nullptr;
    QString m_name;
    bool m_editing = false;
    bool m_hovered = false;
    bool m_keyboardFocus = false;

    // Filled by relayout(), read by paint and clicks.
    QRect m_hoverBox;
    QRectF m_logoBox;
    QRect m_nameBox;
    QRect m_fieldBox;
};
