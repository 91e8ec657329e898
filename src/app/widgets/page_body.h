#pragma once

#include <QWidget>

#include <functional>
#include <string>

class ControllerBridge;
class PageHeader;
class QVBoxLayout;
class ThemeState;

namespace kivora {
struct PageRecord;
} // namespace kivora

// What fills the editor screen under its top bar for one kind of page. A body places the
// screen's page header where its kind shows it (or leaves it hidden) and shows the current
// page; the screen keeps one body while the current page's kind stays the same.
class PageBody : public QWidget {
public:
    using QWidget::QWidget;

    // `page` is the current page, of this body's kind; called after every change of the page
    // records or of the current page. A body that shows one page only replaces its content
    // when another page comes.
    virtual void showPage(const kivora::PageRecord &page) = 0;
    // Another page became current: a scrolling body starts at its top.
    virtual void scrollToTop() {}
};

struct PageBodyContext {
    ControllerBridge &bridge;
    const ThemeState &theme;
    // Owned by the screen: a body only lays it out, and the screen takes it back before the
    // body goes.
    PageHeader &header;
};

// The body of a canvas page kind: an optional page header over one view made for the current
// page. A view reads its page's document once when it opens, so another page gets a view of its
// own instead of the previous one being reused.
class PageViewBody final : public PageBody {
public:
    using MakeView = std::function<QWidget *(const std::string &pageId, QWidget *parent)>;

    // The body is named `layoutName`; `withHeader` shows the page header above the view.
    PageViewBody(const QString &layoutName, bool withHeader, const PageBodyContext &context,
                 MakeView makeView, QWidget *parent);

    void showPage(const kivora::PageRecord &page) override;

private:
    MakeView m_makeView;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_view = nullptr;
    std::string m_pageId;
};

// Puts the screen's page header at the top of `column`, as board and diagram pages show it, and
// shows it.
void addCanvasHeader(QVBoxLayout *column, const PageBodyContext &context);
