#include "screens/page_bodies.h"

#include "controller_bridge.h"
#include "models/page_model.h"
#include "providers/workspace_provider.h"
#include "theme/theme_state.h"
#include "utils/text.h"
#include "utils/toast.h"
#include "widgets/board/board_body.h"
#include "widgets/design/design_body.h"
#include "widgets/editor/block_editor_widget.h"
#include "widgets/erd/erd_body.h"
#include "widgets/note_layout.h"
#include "widgets/page_header.h"

#include <QScrollBar>
#include <QVBoxLayout>

#include <array>

namespace {

constexpr int headerMarginX = 24;
constexpr int headerMarginTop = 16;
constexpr int headerMarginBottom = 4;
constexpr int noteSpaceBelowTitle = 16;
constexpr int canvasSpaceBelowTitle = 8;

// A note page: the header and the page's blocks in one scrolling column, with the space under
// the blocks that adds one.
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
        m_layout->setFullWidth(page.isFullWidth);
        if (m_blocks && m_blocks->pageId() == page.id)
            return;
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

PageBody *makeNoteBody(const PageBodyContext &context, QWidget *parent)
{
    return new NoteBody(context, parent);
}

PageBody *makeBoardBody(const PageBodyContext &context, QWidget *parent)
{
    return new BoardBody(context, parent);
}

// One entry per page kind, in the order of kivora::PageType.
using PageBodyMaker = PageBody *(*)(const PageBodyContext &, QWidget *);
constexpr std::array<PageBodyMaker, 4> pageBodyMakers{
    makeNoteBody,   // note
    makeBoardBody,  // board
    makeErdBody,    // erd
    makeDesignBody, // design
};

} // namespace

PageViewBody::PageViewBody(const QString &layoutName, bool withHeader,
                           const PageBodyContext &context, MakeView makeView, QWidget *parent)
    : PageBody(parent), m_makeView(std::move(makeView))
{
    setObjectName(layoutName);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    if (withHeader)
        addCanvasHeader(m_column, context);
}

void PageViewBody::showPage(const kivora::PageRecord &page)
{
    if (m_view && m_pageId == page.id)
        return;
    QWidget *view = m_makeView(page.id, this);
    if (m_view) {
        delete m_column->replaceWidget(m_view, view);
        delete m_view;
    } else {
        m_column->addWidget(view, 1);
    }
    view->show();
    m_view = view;
    m_pageId = page.id;
}

void addCanvasHeader(QVBoxLayout *column, const PageBodyContext &context)
{
    auto *headerBox = new QVBoxLayout;
    headerBox->setContentsMargins(headerMarginX, headerMarginTop, headerMarginX,
                                  headerMarginBottom);
    context.header.setSpaceBelowTitle(canvasSpaceBelowTitle);
    headerBox->addWidget(&context.header);
    context.header.show();
    column->addLayout(headerBox);
}

PageBody *makePageBody(kivora::PageType type, const PageBodyContext &context, QWidget *parent)
{
    return pageBodyMakers.at(std::size_t(type))(context, parent);
}
