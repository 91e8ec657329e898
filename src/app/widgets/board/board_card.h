#pragma once

#include <QString>
#include <QTextLayout>

#include <memory>
#include <string>

namespace kivora {
struct BlockModel;
struct WorkspaceStore;
} // namespace kivora

// A card's title laid out once, wrapped at a width, and drawn from there on every paint.
struct CardTitle {
    QTextLayout layout;
    int height = 0;
    int firstLineHeight = 0;
};

// What a card shows as its title: its own, or "제목 없음" when it has none.
QString shownCardTitle(const QString &title);
// `text` wrapped at `width` in the card title's font; an empty text lays out "제목 없음".
std::unique_ptr<CardTitle> layoutCardTitle(const QString &text, int width);
// The height of one line of a card title, which a title not laid out yet is counted as.
int cardTitleLineHeight();

// What the board shows of one card, read from its block and its content page. Columns hold
// pointers to these; they live as long as the card is on the board. A card is read only when
// it first comes near the view: a board of ten thousand cards opens with the few it shows.
struct BoardCard {
    std::string id;
    std::string contentPageId;
    // The column that listed it last, which repaints when the card changes, and how many columns
    // show it (one, unless a damaged document lists it twice): at none it leaves the board.
    std::string columnId;
    int shownIn = 0;
    QString title;
    QString emoji;
    bool hasNotes = false;
    // Whether the fields above have been read; until then the card counts as a one-line tile.
    bool loaded = false;
    // Made when the card is first shown and again after its title changed.
    std::unique_ptr<CardTitle> titleLayout;

    // Fills the shown fields from `block`; the title is laid out again only when it changed.
    void read(const kivora::BlockModel &block, const kivora::WorkspaceStore &store);
    void readNotes(const kivora::WorkspaceStore &store);
    bool isEmptyTitle() const { return title.isEmpty(); }
};
