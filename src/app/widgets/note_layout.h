#pragma once

#include <QScrollArea>

class BlockEditorWidget;
class QVBoxLayout;
class ThemeState;
class CentredColumnLayout;

// The body of a note page, and of a board card's page in the card window: a vertically scrolling
// column, centred and at most 720 wide unless the page is full width, holding the page header,
// the blocks and the "클릭하여 계속 작성..." area under them.
class NoteLayout final : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int columnMaxWidth = 720;

    explicit NoteLayout(const ThemeState &theme, QWidget *parent = nullptr);

    // Puts the screen's page header at the top of the column.
    void setHeader(QWidget *header);
    void setFullWidth(bool fullWidth);
    // The space around the column's content and the free space under it; a note page's unless
    // set (the card window's page keeps its own).
    void setInsets(const QMargins &column, int extraBottom);
    // Puts the page's blocks under the header; a previous body is dropped. A click on
    // "클릭하여 계속 작성..." appends a block to them and gives it the caret, whichever window
    // shows the page.
    void setBody(BlockEditorWidget *body);
    BlockEditorWidget *body() const { return m_body; }

private:
    void applyPalette(const ThemeState &theme);

    QVBoxLayout *m_column = nullptr;
    CentredColumnLayout *m_centring = nullptr;
    BlockEditorWidget *m_body = nullptr;
    QWidget *m_continueArea = nullptr;
};
