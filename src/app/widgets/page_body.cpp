/*
 * Fills a page body with one view at a time: showPage() asks the stored factory for a new view
 * only when the page id differs from the one on show, and the optional header sits above it.
 */
#include "widgets/page_body.h"

#include "models/page_model.h"
#include "widgets/page_header.h"

#include <QVBoxLayout>

namespace {

constexpr int headerMarginX = 24;
constexpr int headerMarginTop = 16;
constexpr int headerMarginBottom = 4;
constexpr int canvasSpaceBelowTitle = 8;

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
        // replaceWidget() gives the new view the old one's place and hands back the old layout
        // item, which the caller must delete; the old view itself needs its own delete.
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
    // The header becomes a child of the column's widget here, when its box joins the column.
    column->addLayout(headerBox);
}
