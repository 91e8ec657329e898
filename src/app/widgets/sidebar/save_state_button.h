#pragma once

#include "widgets/sidebar/sidebar_button.h"

class QVariantAnimation;

// The button at the foot of the sidebar. It tells whether the workspace is being written (a
// turning ring and "저장 중...") or is safe ("저장됨"), and opens the save menu when pressed.
class SaveStateButton final : public SidebarPressable {
    Q_OBJECT
public:
    explicit SaveStateButton(const ThemeState &theme, QWidget *parent = nullptr);

    void setSaving(bool saving);
    bool isSaving() const { return m_saving; }
    // The text the button shows now.
    QString label() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool m_saving = false;
    QVariantAnimation *m_spin = nullptr;
    qreal m_angle = 0;
};
