#pragma once

#include "widgets/common/overlay_layer.h"

#include <QList>
#include <QString>

#include <functional>
#include <vector>

class QLineEdit;
class QScrollArea;
class ThemeState;
namespace kivora {
enum class BlockType;
}

// The block kinds the menu offers for `query`, in the menu's order: all of them for an empty
// query, else those whose label or description contains the lower-cased query (blanks count).
QList<kivora::BlockType> slashMenuFiltered(const QString &query);

// The chooser of a block's kind that the note editor opens when a block's whole text is "/".
// A clear popup layer over the whole of `window` (a top-level widget), raised above its other
// children and following its size; the menu box sits at 10 % / 30 % of the window's size with
// its search field focused. A click outside the box or Escape calls `onDismiss`, after handing
// the keyboard back to where it was; a click on a row calls `onSelect` with that row's kind.
// Either callback may delete the menu.
class SlashMenuWidget final : public OverlayLayer {
    Q_OBJECT
public:
    static constexpr int boxWidth = 280;
    static constexpr int maxBoxHeight = 360;

    SlashMenuWidget(const ThemeState &theme, QWidget *window, std::function<void()> onDismiss,
                    std::function<void(kivora::BlockType)> onSelect);

    // The query as typed, an IME composition in progress included.
    const QString &query() const { return m_query; }
    // The kinds whose rows show now, top to bottom.
    QList<kivora::BlockType> shownTypes() const;
    // The menu box, in this layer's coordinates.
    QRect boxGeometry() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setQuery(const QString &query);
    void applyFilter();
    void cancel();
    void select(kivora::BlockType type);
    // The height of the rows shown, or of the empty message.
    int rowsHeight() const;
    // Where the box goes in a window of that rectangle, as tall as the rows shown need.
    QRect placeIn(const QRect &window) const;
    // The body and the rows inside the box at its height.
    void layoutBox();
    void relayoutRows();
    void refreshPalette();

    const ThemeState &m_theme;
    std::function<void()> m_onDismiss;
    std::function<void(kivora::BlockType)> m_onSelect;
    QString m_query;
    QWidget *m_box = nullptr;
    QLineEdit *m_field = nullptr;
    QScrollArea *m_body = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_empty = nullptr;
    // One row per kind, in the menu's order; filtering shows and hides them.
    std::vector<QWidget *> m_rows;
};
