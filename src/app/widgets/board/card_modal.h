#pragma once

#include "widgets/common/themed_dialog.h"

#include <string>

class BlockEditorWidget;
class BlockTextField;
class CardHeader;
class ControllerBridge;
class NoteLayout;
class ThemeState;

namespace kivora {
struct WorkspaceChanges;
}

// A board card as a page of its own, in a modal window over the editor: 720 wide and as tall as
// the window allows, 80 from its sides and 40 from its top and bottom. Under a top bar with
// "닫기": the card's emoji (or "아이콘 추가") and title, the block editor of the card's content
// page and the "클릭하여 계속 작성..." area, in one scrolling column.
//
// It knows the card by id and reads it afresh on every change: the emoji follows, the title is
// filled once and never overwritten while the window lives, and the window closes by itself
// when the card or its page is gone. It also closes on "닫기", a click beside it and Escape.
class CardModal final : public ThemedDialog {
    Q_OBJECT
public:
    static constexpr int frameWidth = 720;

    CardModal(ControllerBridge &bridge, const ThemeState &theme, std::string cardId, QWidget *over);

    const std::string &cardId() const { return m_cardId; }
    CardHeader *header() const { return m_header; }
    BlockEditorWidget *editor() const { return m_editor; }
    NoteLayout *page() const { return m_page; }
    // Whether Escape closed it, so the board's tile shows the keyboard's ring again.
    bool closedByKeyboard() const { return m_closedByKeyboard; }

    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void onChanged(const kivora::WorkspaceChanges &changes);
    // Reads the card; false (and the window closes) when it or its page is gone.
    bool rebuild();
    void _syncTitle(const QString &title);
    void _showEmojiPicker();

    ControllerBridge &m_bridge;
    std::string m_cardId;
    std::string m_contentPageId;
    std::string m_syncedCardId;
    CardHeader *m_header = nullptr;
    NoteLayout *m_page = nullptr;
    BlockEditorWidget *m_editor = nullptr;
    bool m_closedByKeyboard = false;
};
