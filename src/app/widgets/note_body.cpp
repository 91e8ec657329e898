/*
 * Assembles the body of a note page by placing the header handed in by the context and a block
 * editor into one scrolling layout. The header is placed once, at construction, while showPage
 * swaps the editor as pages change.
 */
#include "widgets/note_body.h"

#include "models/page_model.h"
#include "widgets/editor/block_editor_widget.h"
#include "widgets/note_layout.h"
#include "widgets/page_header.h"

#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int noteSpaceBelowTitle = 16;

class NoteBody final : public PageBody {
public:
    NoteBody(const PageBodyContext &context, QWidget *parent)
        : PageBody(parent), m_bridge(context.bridge), m_theme(context.theme)
    {
        setObjectName(QStringLiteral("noteBody"));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        m_layout = new NoteLayout(context.theme, this);
        column->addWidget(m_layout);
        context.header.setSpaceBelowTitle(noteSpaceBelowTitle);
        m_layout->setHeader(&context.header);
        context.header.show();
    }

    void showPage(const kivora::PageRecord &page) override
    {
        // Set before the early return, because the width setting can change while the same page
        // stays open.
        m_layout->setFullWidth(page.isFullWidth);
        if (m_blocks && m_blocks->pageId() == page.id)
            return;
        // An editor is bound to one page id, so another page gets a new one. Showing the same page
        // again keeps the existing editor and its state.
        m_blocks = new BlockEditorWidget(m_bridge, m_theme, page.id);
        m_layout->setBody(m_blocks);
    }

    void scrollToTop() override { m_layout->verticalScrollBar()->setValue(0); }

private:
    ControllerBridge &m_bridge;
    const ThemeState &m_theme;
    NoteLayout *m_layout = nullptr;
    BlockEditorWidget *m_blocks = nullptr; // the blocks of one page
};

} // namespace

PageBody *makeNoteBody(const PageBodyContext &context, QWidget *parent)
{
    return new NoteBody(context, parent);
}
