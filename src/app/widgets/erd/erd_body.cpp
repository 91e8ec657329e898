/*
 * Builds a page body whose view factory makes a fresh ErdContentWidget for a page id, capturing
 * the context's bridge and theme by reference.
 */
#include "widgets/erd/erd_body.h"

#include "widgets/erd/erd_content_widget.h"

PageBody *makeErdBody(const PageBodyContext &context, QWidget *parent)
{
    return new PageViewBody(
        QStringLiteral("erdLayout"), true, context,
        [&bridge = context.bridge, &theme = context.theme](const std::string &pageId,
                                                           QWidget *owner) {
            return new ErdContentWidget(bridge, theme, pageId, owner);
        },
        parent);
}
