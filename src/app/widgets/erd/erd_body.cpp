#include "widgets/erd/erd_body.h"

#include "models/page_model.h"
#include "widgets/erd/erd_content_widget.h"

#include <QVBoxLayout>

namespace {

class ErdBody final : public PageBody {
public:
    ErdBody(const PageBodyContext &context, QWidget *parent)
        : PageBody(parent), m_bridge(context.bridge), m_theme(context.theme)
    {
        setObjectName(QStringLiteral("erdLayout"));
        m_column = new QVBoxLayout(this);
        m_column->setContentsMargins(0, 0, 0, 0);
        m_column->setSpacing(0);
        addCanvasHeader(m_column, context);
    }

    void showPage(const kivora::PageRecord &page) override
    {
        if (m_view && m_view->pageId() == page.id)
            return;
        auto *view = new ErdContentWidget(m_bridge, m_theme, page.id, this);
        if (m_view) {
            delete m_column->replaceWidget(m_view, view);
            delete m_view;
        } else {
            m_column->addWidget(view, 1);
        }
        view->show();
        m_view = view;
    }

private:
    ControllerBridge &m_bridge;
    const ThemeState &m_theme;
    QVBoxLayout *m_column = nullptr;
    ErdContentWidget *m_view = nullptr;
};

} // namespace

PageBody *makeErdBody(const PageBodyContext &context, QWidget *parent)
{
    return new ErdBody(context, parent);
}
