#pragma once

#include <QWidget>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QTextLayout;
class ThemeState;

namespace kivora {
class WorkspaceProvider;
enum class BlockType;
} // namespace kivora

// The blocks of a note page, read-only, each in its block style: headings, body text, quotes,
// bullets, numbered items, to-dos, dividers, code and callouts. One painted widget that keeps a
// row per block id and re-reads a block only when its stored text changed.
class NoteBodyPreview final : public QWidget {
public:
    explicit NoteBodyPreview(const ThemeState &theme, QWidget *parent = nullptr);
    ~NoteBodyPreview() override;

    void sync(const kivora::WorkspaceProvider &provider, std::string_view pageId);

    int blockCount() const { return int(m_rows.size()); }
    // What the row of the block at `index` shows as text ("•"/"N." markers not included).
    QString blockText(int index) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    struct Row {
        std::string id;
        std::string raw; // the stored JSON the row was read from
        kivora::BlockType type{};
        QString text;
        QString emoji;
        bool checked = false;
        int number = 0; // place in a run of numbered items
        // Placed by relayout(), in widget coordinates:
        int top = 0;
        int height = 0;
        QRectF textBox;
        std::shared_ptr<QTextLayout> layout;
    };

    void relayout();
    void paintRow(QPainter &p, const Row &row) const;

    const ThemeState &m_theme;
    std::vector<Row> m_rows;
    int m_contentHeight = 0;
};
