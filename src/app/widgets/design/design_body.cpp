#include "widgets/design/design_body.h"

#include "widgets/design/design_content_widget.h"

PageBody *makeDesignBody(const PageBodyContext &context, QWidget *parent)
{
    // A design page shows neither its icon nor a title field: the drawing alone.
    return new PageViewBody(
        QStringLiteral("designLayout"), false, context,
        [&bridge = context.bridge, &theme = context.theme](const std::string &pageId,
                                                           QWidget *owner) {
            return new DesignContentWidget(bridge, theme, pageId, owner);
        },
        parent);
}
