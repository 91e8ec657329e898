#pragma once

#include "documents/design_document.h"

#include <QAbstractScrollArea>

#include <optional>
#include <string>
#include <vector>

class ThemeState;

// The layers list of a design page: one painted row 32 high per element, the top-most first,
// with the kind's icon, the name cut with an ellipsis and an eye that shows and hides the
// element; "요소 없음" when the page has none. Only the rows in view are painted, and a change of
// one element repaints its row alone, so a page of ten thousand elements scrolls and renames
// as one of ten does. With the keyboard, the arrows walk the rows and select as they go. A row
// dragged up or down moves its element in the stacking order; a secondary click asks for the
// element's menu.
class DesignLayerList final : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int rowHeight = 32;

    DesignLayerList(const kivora::DesignDocument &document, const ThemeState &theme,
                    QWidget *parent);

    // Elements were added or removed: the scroll range follows.
    void countChanged();
    // The element at `index` changed its name, kind or visibility.
    void elementChanged(std::size_t index);
    void setSelectedId(std::optional<std::string> id);

    // The row of the element at `index` and its eye, in the viewport's coordinates.
    QRect rowRect(std::size_t index) const;
    QRect eyeRect(std::size_t index) const;

signals:
    void rowClicked(std::size_t index);
    void eyeClicked(std::size_t index);
    // The row of the element at `index` was dragged to where the element at `to` is: the
    // element goes to that place in the stacking order.
    void rowMoved(std::size_t index, std::size_t to);
    void menuRequested(std::size_t index, QPoint globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void leaveEvent(QEvent *) override;

private:
    void updateRange();
    void ensureVisible(std::size_t index);
    std::optional<std::size_t> indexAt(QPoint viewportPos) const;
    void setHover(std::optional<std::size_t> index);
    // Where a dragged row would go: the gap above row `slot` (0 above the first, the count below
    // the last) of the viewport point.
    std::size_t dropSlotAt(QPoint viewportPos) const;

    const std::vector<kivora::DesignElement> &elements() const { return m_document.elements(); }

    const kivora::DesignDocument &m_document;
    const ThemeState &m_theme;
    std::optional<std::string> m_selectedId;
    std::optional<std::size_t> m_hover;
    // A row held with the button: its element's index and where the press was; dragging once it
    // has moved far enough, with the gap it would drop into.
    std::optional<std::size_t> m_pressed;
    QPoint m_pressAt;
    std::optional<std::size_t> m_dropSlot;
};
