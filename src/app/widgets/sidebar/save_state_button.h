#pragma once

#include "providers/save_state.h"
#include "widgets/sidebar/sidebar_button.h"

class Spinner;

// The button at the foot of the sidebar. It tells whether the workspace is being written (a
// turning ring and "저장 중..."), is safe ("저장됨") or has changes that could not be stored
// ("저장 실패", in red), and opens the save menu when pressed.
class SaveStateButton final : public SidebarPressable {
    Q_OBJECT
public:
    explicit SaveStateButton(const ThemeState &theme, QWidget *parent = nullptr);

    void setState(kivora::SaveState state);
    kivora::SaveState state() const { return m_state; }
    // The text the button shows now.
    QString label() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    kivora::SaveState m_state = kivora::SaveState::saved;
    Spinner *m_spinner = nullptr;
};
