/*
 * Turns a card's stored block into what its tile shows and wraps its title into lines with a known
 * height. A read drops the old title layout only when the text differs; the notes flag comes last,
 * since it looks up the content page id set just before.
 */
#include "widgets/board/board_card.h"

#include "models/block_model.h"
#include "models/page_model.h"
#include "theme/app_fonts.h"
#include "utils/text.h"

#include <QTextOption>

#include <cmath>

QString shownCardTitle(const QString &title)
{
    return title.isEmpty() ? QStringLiteral("제목 없음") : title;
}

std::unique_ptr<CardTitle> layoutCardTitle(const QString &text, int width)
{
    auto title = std::make_unique<CardTitle>();
    QTextLayout &layout = title->layout;
    layout.setText(shownCardTitle(text));
    layout.setFont(textFont(TextRole::boardCardTitle));
    QTextOption option;
    // A long word without spaces (a link) breaks where it must instead of running off the tile.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        if (title->firstLineHeight == 0)
            title->firstLineHeight = int(std::ceil(line.height()));
    }
    layout.endLayout();
    // Rounded once, after summing: two lines of 18.2 make 36.4 and so 37, not 38.
    title->height = int(std::ceil(y));
    return title;
}

int cardTitleLineHeight()
{
    // Laid out as a title is, so a one-line title read later changes no height.
    static const int height = layoutCardTitle(QStringLiteral("가 A"), 1000)->height;
    return height;
}

void BoardCard::read(const kivora::BlockModel &block, const kivora::WorkspaceStore &store)
{
    loaded = true;
    contentPageId = block.linkedPageId.value_or(std::string());
    QString text = toShownTitle(block.text);
    if (text != title) {
        title = std::move(text);
        // The layout belongs to the old text; empty, it tells that a new one is needed.
        titleLayout.reset();
    }
    emoji = toQString(block.emoji);
    readNotes(store);
}

void BoardCard::readNotes(const kivora::WorkspaceStore &store)
{
    const kivora::PageRecord *content =
        contentPageId.empty() ? nullptr : store.pages.find(contentPageId);
    // False when no page is linked, when the store does not have it and when it has no blocks.
    hasNotes = content && !content->blockIds.empty();
}
