#pragma once

#include <QString>
#include <QWidget>

#include <vector>

class ControllerBridge;
class QLineEdit;
class QScrollArea;
class ThemeState;

// Opens the search panel as a modal over `over`'s window and returns at once: a veil covers the
// window, the panel sits centred on it with the field focused, empty, and the recent pages
// listed. Choosing an entry closes the panel and then makes that page current; Escape or a click
// on the veil closes it without navigating. While a panel is open over that window, another call
// does nothing, so a held shortcut cannot stack panels.
void showSearchPanel(QWidget *over, ControllerBridge &bridge, const ThemeState &theme);

// One row of the panel's list: a recent page or a search hit.
struct SearchEntry {
    QString pageId;
    QString icon;
    QString title;
    QString secondLine;
    friend bool operator==(const SearchEntry &, const SearchEntry &) = default;
};

// The panel's body: the entries with their keyboard and pointer highlight, or the empty view's
// message when there are none. Painted as one widget; its height is what its content needs, and
// the panel scrolls it.
class SearchResultList final : public QWidget {
    Q_OBJECT
public:
    SearchResultList(const ThemeState &theme, QWidget *parent = nullptr);

    // Shows `entries` under `sectionLabel` (none when empty), or `emptyText` when there are no
    // entries. The first entry is highlighted.
    void setEntries(std::vector<SearchEntry> entries, QString sectionLabel, QString emptyText);

    const std::vector<SearchEntry> &entries() const { return m_entries; }
    // The message of the empty view; empty while entries show.
    QString emptyText() const { return m_entries.empty() ? m_emptyText : QString(); }
    // The highlighted entry's place, -1 when there is none.
    int highlightedIndex() const { return m_highlight; }
    // Moves the highlight by `delta` entries, stopping at the first and the last.
    void moveHighlight(int delta);
    // Where entry `index` sits, in this widget's coordinates; empty for a place with no entry.
    QRect entryRect(int index) const;
    int contentHeight() const { return m_contentHeight; }

signals:
    void entryChosen(int index);
    // The highlight moved to `row` (this widget's coordinates), which should be scrolled into view.
    void highlightMoved(QRect row);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void relayout();
    int entryAt(QPoint point) const;
    void setHighlight(int index);
    void paintEntry(QPainter &painter, std::size_t index) const;
    void paintEmptyView(QPainter &painter) const;

    const ThemeState &m_theme;
    std::vector<SearchEntry> m_entries;
    QString m_sectionLabel;
    QString m_emptyText;
    int m_highlight = -1;
    int m_pressed = -1;
    int m_contentHeight = 0;
    // Filled by relayout(), read by paint and by the pointer.
    QRect m_sectionRect;
    std::vector<QRect> m_rowRects;
};

// The panel itself: the search field, the body and the footer of key hints. It reads the
// controller when the query changes and is not rebuilt by the controller's notifications.
class SearchWidget final : public QWidget {
    Q_OBJECT
public:
    static constexpr int panelWidth = 560;
    static constexpr int maxPanelHeight = 500;

    SearchWidget(ControllerBridge &bridge, const ThemeState &theme, QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    SearchResultList *list() const { return m_list; }
    // The query as typed, an IME composition in progress included.
    const QString &query() const { return m_query; }
    // The panel's height when it may be at most `limit` high.
    int heightFor(int limit) const;

signals:
    void pageChosen(const QString &pageId);
    void closeRequested();
    // The body's height changed: the panel wants a new size.
    void contentChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void setQuery(const QString &query);
    // Reports the entry at `index` as chosen.
    void choose(int index);
    void refreshPalette();
    void relayout();

    ControllerBridge &m_bridge;
    const ThemeState &m_theme;
    QString m_query;
    bool m_queried = false;
    QLineEdit *m_field = nullptr;
    QWidget *m_clear = nullptr;
    QScrollArea *m_body = nullptr;
    SearchResultList *m_list = nullptr;
};
