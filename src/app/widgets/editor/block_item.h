#pragma once

#include "widgets/blocks/block_views.h"

#include <QWidget>

#include <string>

class QVariantAnimation;

// One row of the block editor: a handle column (add a block below, drag to reorder) that shows
// while the pointer is over the row or the row's block has the focus, and the block's view.
class BlockItem final : public QWidget {
    Q_OBJECT
public:
    static constexpr int handleWidth = 48;

    BlockItem(const BlockViewContext &context, const kivora::BlockModel &block,
              QTextDocument *document, BlockActions actions, QWidget *parent = nullptr);

    const std::string &blockId() const { return m_blockId; }
    kivora::BlockType type() const { return m_type; }
    BlockView *view() const { return m_view; }
    BlockTextField *field() const { return m_view->field(); }

    // The stored block changed; a new kind gets a new view on the same document.
    void setBlock(const kivora::BlockModel &block);
    void setFocusedBlock(bool focused);
    // Whether the pointer (at `globalPointer`) is over the row, asked again: rows that moved
    // under a still pointer get no enter or leave event.
    void refreshHover(const QPoint &globalPointer);
    // 0 while the handles are hidden, 1 while shown; animated between.
    qreal handleOpacity() const { return m_handleOpacity; }
    QRect addRect() const;
    QRect dragRect() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void heightChanged();
    void addBelowClicked();
    // A drag by the handle, in global coordinates.
    void dragStarted(const QPoint &globalPos);
    void dragMoved(const QPoint &globalPos);
    void dragFinished(const QPoint &globalPos);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    enum class Part { none, add, drag };

    void setView(const kivora::BlockModel &block);
    void updateHandles();
    Part partAt(const QPoint &pos) const;

    BlockViewContext m_context;
    std::string m_blockId;
    kivora::BlockType m_type;
    QTextDocument *m_document = nullptr;
    BlockActions m_actions;
    BlockView *m_view = nullptr;

    bool m_hovered = false;
    bool m_focused = false;
    Part m_hoveredPart = Part::none;
    Part m_pressedPart = Part::none;
    QPoint m_pressPos;
    bool m_dragging = false;
    qreal m_handleOpacity = 0;
    QVariantAnimation *m_handleFade = nullptr;
};
