/*
 * Shows a fixed list of emojis as a grid in a modal dialog and hands the chosen one to a callback.
 * A position in that list is the shared key: it names a tile, sets its row and column, drives the
 * arrow keys and, plus one, becomes the dialog's result. A click ends the dialog with that number,
 * and the handler of `finished` turns it back into an emoji. The callback runs after
 * showEmojiPicker() has returned, so whatever it captures must still be valid then.
 */
#include "widgets/emoji_picker.h"

#include "theme/emoji_cache.h"
#include "theme/theme_state.h"
#include "widgets/common/painted_button.h"
#include "widgets/common/themed_dialog.h"
#include "widgets/common/themed_label.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The last tile of a row needs no gap after it, hence the extra gap in the sum below: (300 + 8) /
// (44 + 8) gives 5 tiles, which take 5 * 44 + 4 * 8 = 252 px.
constexpr int gridWidth = 300;
constexpr int tileSize = 44;
constexpr int tileGap = 8;
constexpr int tileRadius = 8;
constexpr int emojiSize = 22;
constexpr int dialogPadding = 24;
// As many tiles as fit in the grid's width, the way a wrapping row would place them.
constexpr int tilesPerRow = (gridWidth + tileGap) / (tileSize + tileGap);

// One emoji to pick. The focused tile (reached with Tab or the arrows) wears the accent ring;
// the dialog's first focus stays quiet, as in the page type dialog.
class EmojiTile final : public PaintedButton {
public:
    EmojiTile(int index, const ThemeState &theme, QWidget *parent)
        : PaintedButton(theme, parent), m_index(index)
    {
        // keyPressEvent() finds the neighbouring tiles by this name, so both places must build it
        // the same way.
        setObjectName(QStringLiteral("emojiTile_%1").arg(index));
        // The emoji is only painted, so assistive tools need it as a name.
        setAccessibleName(pageIconChoices().at(index));
        setFixedSize(tileSize, tileSize);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const int count = int(pageIconChoices().size());
        int target = -1;
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter takes the same path as a mouse click and goes no further up to the dialog.
            // Space is left to the base class.
            click();
            return;
        case Qt::Key_Left:
            // Left and Right follow the list, not the row: from tile 5, the first of the second
            // row, Left goes to tile 4 at the end of the first.
            target = m_index - 1;
            break;
        case Qt::Key_Right:
            target = m_index + 1;
            break;
        case Qt::Key_Up:
            target = m_index - tilesPerRow;
            break;
        case Qt::Key_Down:
            target = m_index + tilesPerRow;
            break;
        default:
            PaintedButton::keyPressEvent(event);
            return;
        }
        // Past either end the focus stays and the key is used up: Up from tile 3 gives -2, Down
        // from tile 26 gives 31 of 30.
        if (target < 0 || target >= count)
            return;
        // The tiles are direct children of the grid widget, so the search need not go deeper. The
        // Tab reason marks the move as one made by keyboard, which the focus ring depends on.
        if (auto *tile = parentWidget()->findChild<QWidget *>(
                QStringLiteral("emojiTile_%1").arg(target), Qt::FindDirectChildrenOnly))
            tile->setFocus(Qt::TabFocusReason);
    }

    void paintEvent(QPaintEvent *) override
    {
        const AppColors &colors = theme().colors();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The inset is half the ring's 1.5 px, so the stroke ends exactly at the tile's edge and
        // is not cut off.
        path.addRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), tileRadius,
                            tileRadius);
        // isDown() covers a tile held down with Space while the pointer is elsewhere.
        const bool lifted = underMouse() || isDown();
        p.fillPath(path,
                   lifted ? mixColor(colors.emojiTileBg, colors.accent, 0.15) : colors.emojiTileBg);
        if (showsFocusRing()) {
            p.setPen(QPen(colors.accent, 1.5));
            p.drawPath(path);
        }
        paintEmoji(p, pageIconChoices().at(m_index), rect(), emojiSize);
    }

private:
    int m_index;
};

} // namespace

// Built on the first call and kept until the program ends, so the returned reference stays valid.
const QStringList &pageIconChoices()
{
    // Two carry the emoji variation selector U+FE0F: the card index dividers and the red heart.
    static const QStringList choices{
        QStringLiteral("📄"),       QStringLiteral("📝"), QStringLiteral("📋"),
        QStringLiteral("📁"),       QStringLiteral("📂"), QStringLiteral("🗂\uFE0F"),
        QStringLiteral("📊"),       QStringLiteral("📈"), QStringLiteral("📌"),
        QStringLiteral("📍"),       QStringLiteral("🎯"), QStringLiteral("💡"),
        QStringLiteral("🔥"),       QStringLiteral("⭐"), QStringLiteral("🌟"),
        QStringLiteral("💎"),       QStringLiteral("🚀"), QStringLiteral("✅"),
        QStringLiteral("❤\uFE0F"), QStringLiteral("🎨"), QStringLiteral("🎵"),
        QStringLiteral("🎬"),       QStringLiteral("📷"), QStringLiteral("🌍"),
        QStringLiteral("🏠"),       QStringLiteral("🌱"), QStringLiteral("💪"),
        QStringLiteral("🧠"),    QStringLiteral("👋"), QStringLiteral("🎉"),
    };
    return choices;
}

void showEmojiPicker(QWidget *from, const ThemeState &theme,
                     std::function<void(const QString &emoji)> onPicked)
{
    if (!from)
        return;
    auto *dialog = new ThemedDialog(from, theme);
    dialog->setObjectName(QStringLiteral("emojiPicker"));

    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(dialogPadding, dialogPadding, dialogPadding, dialogPadding);
    layout->setSpacing(16);
    // Ties the dialog to the size its contents ask for; the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    ThemedLabel *title = dialog->makeTitle(QStringLiteral("아이콘 선택"));
    title->setObjectName(QStringLiteral("emojiPickerTitle"));
    layout->addWidget(title);

    auto *grid = new QWidget(dialog);
    grid->setObjectName(QStringLiteral("emojiGrid"));
    grid->setFixedWidth(gridWidth);
    auto *tiles = new QGridLayout(grid);
    tiles->setContentsMargins(0, 0, 0, 0);
    tiles->setSpacing(tileGap);
    tiles->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (int i = 0; i < int(pageIconChoices().size()); ++i) {
        auto *tile = new EmojiTile(i, theme, grid);
        // done() gives the tile's place plus one: zero stays "dismissed".
        QObject::connect(tile, &QAbstractButton::clicked, dialog,
                         [dialog, i] { dialog->done(i + 1); });
        // Tile 7 lands in row 1, column 2. The arrow keys count with the same tilesPerRow, so Up
        // and Down stay in their column.
        tiles->addWidget(tile, i / tilesPerRow, i % tilesPerRow);
    }
    layout->addWidget(grid);

    // Becomes null when `from` is destroyed while the dialog is open; the handler checks it before
    // calling back.
    QPointer<QWidget> caller(from);
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [caller, onPicked = std::move(onPicked)](int result) {
                         if (result <= 0 || !caller)
                             return;
                         // Undoes the plus one: result 1 is the emoji at index 0.
                         onPicked(pageIconChoices().at(result - 1));
                     });
    dialog->open();
}
