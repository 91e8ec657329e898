#pragma once

#include <QScrollArea>
#include <QString>

#include <vector>

class ThemeState;
class BreadcrumbTrail;

// One page of the chain: its id, icon emoji (empty when it has none) and shown title.
struct BreadcrumbEntry {
    QString pageId;
    QString icon;
    QString title;
    friend bool operator==(const BreadcrumbEntry &, const BreadcrumbEntry &) = default;
};

// The current page's ancestors from the top down, ending with the page, in one line that
// scrolls sideways when it does not fit (scroll bars hidden; the wheel scrolls it). Every entry
// but the last takes clicks and the keyboard (Tab, Left/Right, Enter) and asks to open its page.
class BreadcrumbBar final : public QScrollArea {
    Q_OBJECT
public:
    explicit BreadcrumbBar(const ThemeState &theme, QWidget *parent = nullptr);

    // Entries are matched by page id, so hover survives a re-sync; no-op when unchanged.
    void setEntries(std::vector<BreadcrumbEntry> entries);

    int entryCount() const;
    // "icon title": the page's emoji, one blank, the title (a leading blank without an icon).
    QString entryText(int index) const;
    // The entry's place in trail() coordinates, where clicks land.
    QRect entryRect(int index) const;
    QWidget *trail() const;

signals:
    void pageClicked(const QString &pageId);

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    void showCurrentPage();

    BreadcrumbTrail *m_trail = nullptr;
};
