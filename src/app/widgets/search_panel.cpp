/*
 * Puts a search box over a window and turns what is typed into a list of pages to open. Text
 * changes and composition changes both end in setQuery(), which gets recent pages or hits from the
 * workspace provider, hands them to the SearchResultList and announces new content. Arrow, Enter
 * and Escape keys are caught on their way to the field by the event filter, clicks arrive as the
 * list's entryChosen, and both ways of choosing meet in choose(). showSearchPanel() hosts the
 * panel in an OverlayLayer and connects its signals, so closing, placing and navigating happen
 * there, not in the widget.
 */
#include "widgets/search_panel.h"

#include "controller_bridge.h"
#include "providers/workspace_provider.h"
#include "theme/app_fonts.h"
#include "theme/icons.h"
#include "theme/palettes.h"
#include "theme/theme_state.h"
#include "utils/text.h"
#include "widgets/common/composing_line_edit.h"
#include "widgets/common/icon_button.h"
#include "widgets/common/overlay_layer.h"
#include "widgets/common/thin_scroll_bar.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <exception>
#include <utility>

namespace {

constexpr int sideMargin = 40;
constexpr int verticalMargin = 80;
constexpr int panelRadius = 12;
constexpr int fieldRowHeight = 56;
constexpr int footerHeight = 40;
constexpr int padding = 16;
constexpr int magnifierSize = 18;
constexpr int fieldGap = 10;
constexpr int clearSize = 16;
constexpr int clearBox = 24;
// Floor for the body in heightFor(), as high as one result row of the list.
constexpr int minimumBodyHeight = 52;
constexpr SoftShadow panelShadow{8, 24};
constexpr int keyCapHeight = 18;
constexpr int keyCapPadding = 5;
constexpr int keyCapRadius = 4;
constexpr int keyLabelGap = 4;
constexpr int keyHintGap = 16;

const QString recentLabel = QStringLiteral("최근 방문");

} // namespace

SearchWidget::SearchWidget(ControllerBridge &bridge, const ThemeState &theme, QWidget *parent)
    : QWidget(parent), m_bridge(bridge), m_theme(theme)
{
    setObjectName(QStringLiteral("searchPanel"));

    // Kept under its own type as well, because the handlers below need shownText() and
    // onCompositionChanged, which m_field's QLineEdit type does not offer.
    auto *field = new ComposingLineEdit(this);
    m_field = field;
    m_field->setObjectName(QStringLiteral("searchField"));
    m_field->setFrame(false);
    m_field->setFont(textFont(TextRole::searchField));
    m_field->setPlaceholderText(QStringLiteral("페이지 및 블록 검색..."));
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::textChanged, this,
            [this, field] { setQuery(field->shownText()); });
    // Both handlers may report the same text; setQuery() drops the repeat.
    field->onCompositionChanged = [this, field] { setQuery(field->shownText()); };

    // The cross brightens under the pointer and never takes the keyboard from the field.
    auto *clear = new IconButton(
        Icon::close, {clearBox, clearSize, &AppColors::searchMutedText, &AppColors::searchText},
        theme, this);
    m_clear = clear;
    clear->setObjectName(QStringLiteral("searchClear"));
    clear->setFocusPolicy(Qt::NoFocus);
    clear->setToolTip(QStringLiteral("지우기"));
    connect(clear, &QAbstractButton::clicked, this, [this] {
        m_field->clear();
        m_field->setFocus(Qt::OtherFocusReason);
    });

    m_list = new SearchResultList(theme, this);
    m_body = new QScrollArea(this);
    m_body->setObjectName(QStringLiteral("searchBody"));
    m_body->setFrameShape(QFrame::NoFrame);
    m_body->setFocusPolicy(Qt::NoFocus);
    m_body->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list follows the viewport's width, while the minimum height it sets for itself is what
    // makes it scroll.
    m_body->setWidgetResizable(true);
    m_body->setWidget(m_list);
    m_body->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget(), which switches the widget's autoFillBackground on; the list would
    // otherwise cover the panel's background with its own.
    m_list->setAutoFillBackground(false);
    connect(m_list, &SearchResultList::entryChosen, this, [this](int index) { choose(index); });
    // A thin thumb on the panel's own background, in place of the platform's grey trough.
    useThinScrollBar(m_body, theme, &AppColors::searchBorder, 4);
    // ensureVisible() takes a point and a margin around it. For a row 52 high the margin is 26 + 6
    // = 32 from the centre, which shows the whole row and about 6 pixels beyond it.
    connect(m_list, &SearchResultList::highlightMoved, this, [this](QRect row) {
        m_body->ensureVisible(row.center().x(), row.center().y(), 0, row.height() / 2 + 6);
    });

    connect(&m_theme, &ThemeState::changed, this, [this] {
        refreshPalette();
        update();
    });
    refreshPalette();
    // Comes last because setQuery() uses the field, the cross, the list and the body. It fills the
    // panel with the recent pages before anyone can be connected to contentChanged.
    setQuery(QString());
}

void SearchWidget::refreshPalette()
{
    const AppColors &colors = m_theme.colors();
    m_field->setPalette(
        fieldPalette(m_field->palette(), colors, colors.searchText, colors.searchMutedText));
}

// `index` is not checked here and must name an existing entry; the callers pass a highlighted
// index that is not negative or a row the list reported as clicked.
void SearchWidget::choose(int index)
{
    // A copy: choosing closes the panel, and what it holds may go before the page is opened.
    const QString pageId = m_list->entries()[std::size_t(index)].pageId;
    emit pageChosen(pageId);
}

void SearchWidget::setQuery(const QString &query)
{
    // m_query starts out empty, so without m_queried the constructor's first, empty query would
    // look like a repeat and the recent pages would not be listed.
    if (m_queried && query == m_query)
        return;
    m_queried = true;
    m_query = query;

    std::vector<SearchEntry> entries;
    QString emptyText;
    if (query.isEmpty()) {
        // The page pointers are used only inside this loop; the entries keep strings of their own.
        for (const kivora::PageRecord *page : m_bridge.provider().getRecentPagesList())
            entries.push_back(
                {toQString(page->id), pageIconText(*page), pageTitleText(*page), recentLabel});
        emptyText = QStringLiteral("검색어를 입력하세요");
    } else {
        // Blanks alone find nothing; the controller is not asked.
        if (!query.trimmed().isEmpty()) {
            // Declared outside the try, so a search that throws leaves it empty and the panel goes
            // on to show the "no results" text.
            std::vector<kivora::SearchResult> results;
            try {
                // The query goes out as typed, outer blanks included; the trimmed form serves only
                // the test above.
                results = m_bridge.provider().search(toStdString(query));
            } catch (const std::exception &) {
                // A block that cannot be decoded leaves the panel listing nothing rather than
                // taking the keystroke down.
            }
            for (const kivora::SearchResult &result : results) {
                // A title hit gets a fixed line, other hits their excerpt. A missing excerpt
                // becomes an empty string, and the list then paints the title alone.
                QString secondLine = result.matchType == "title"
                                         ? QStringLiteral("제목 일치")
                                         : toQString(result.snippet.value_or(std::string()));
                // The excerpt shows on one line; its line breaks read as spaces there.
                secondLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
                entries.push_back({toQString(result.pageId),
                                   result.icon ? toQString(*result.icon) : QStringLiteral("📄"),
                                   result.title.empty() ? QStringLiteral("제목 없음")
                                                        : toShownTitle(result.title),
                                   secondLine});
            }
        }
        emptyText = QLatin1Char('"') + query + QStringLiteral("\" 검색 결과 없음");
    }
    // The list must have its entries before anything below runs, since heightFor() reads its
    // contentHeight(). The empty text is passed along even when there are entries; the list shows
    // it only without them.
    m_list->setEntries(std::move(entries), query.isEmpty() ? recentLabel : QString(), emptyText);
    // Back to the top, where setEntries() has just put the highlight.
    m_body->verticalScrollBar()->setValue(0);
    // Set before relayout(), which gives the field the cross's space when the cross is hidden.
    m_clear->setVisible(!query.isEmpty());
    relayout();
    emit contentChanged();
}

// The fixed parts take 56 + 1 + 1 + 40 = 98, the ones being the two separator lines. With a limit
// of 500, three recent pages need 196, so the panel is 294 high; twenty hits need 1052, so the
// body stops at 402 and scrolls. With a limit of 120 the body still gets 52 and the panel becomes
// 150, higher than the limit.
int SearchWidget::heightFor(int limit) const
{
    const int chrome = fieldRowHeight + 1 + 1 + footerHeight;
    const int body = std::min(m_list->contentHeight(), std::max(limit - chrome, minimumBodyHeight));
    return chrome + body;
}

void SearchWidget::resizeEvent(QResizeEvent *)
{
    relayout();
}

void SearchWidget::relayout()
{
    const int fieldLeft = padding + magnifierSize + fieldGap;
    // isHidden() tells whether the cross itself was hidden; isVisible() would also be false while
    // the panel has not been shown yet. At a width of 560 the field runs from 44 to 516 beside the
    // cross and to 544 without it.
    const int fieldRight = width() - padding - (m_clear->isHidden() ? 0 : clearBox + 4);
    const int fieldHeight = m_field->sizeHint().height();
    m_field->setGeometry(fieldLeft, (fieldRowHeight - fieldHeight) / 2, fieldRight - fieldLeft,
                         fieldHeight);
    // The box is pushed 4 to the right, half of 24 - 16, so that a cross centred in it ends at the
    // padding. At a width of 560 the box starts at 524 and the cross ends at 544.
    m_clear->move(width() - padding - clearBox + (clearBox - clearSize) / 2,
                  (fieldRowHeight - clearBox) / 2);
    // Leaves one pixel for the border at each side and starts below the upper separator. The
    // height left over is the panel's less 98, the same sum as in heightFor(), so the two must
    // change together.
    m_body->setGeometry(1, fieldRowHeight + 1, width() - 2,
                        height() - fieldRowHeight - footerHeight - 2);
}

// Sees the field's key presses before the field does. Returning true keeps a key from it, so Up
// and Down move the highlight while the caret stays put; other keys go on to the field as typing.
bool SearchWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_field || event->type() != QEvent::KeyPress)
        return false;
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Down:
        m_list->moveHighlight(1);
        return true;
    case Qt::Key_Up:
        m_list->moveHighlight(-1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (const int index = m_list->highlightedIndex(); index >= 0)
            choose(index);
        // Swallowed even when there is nothing to choose.
        return true;
    case Qt::Key_Escape:
        emit closeRequested();
        return true;
    default:
        return false;
    }
}

void SearchWidget::paintEvent(QPaintEvent *)
{
    const AppColors &colors = m_theme.colors();
    QPainter p(this);
    paintPanel(p, rect(), panelRadius, colors.dialogBackground, colors.searchBorder);
    p.setPen(QPen(colors.searchBorder, 1));
    p.drawLine(1, fieldRowHeight, width() - 2, fieldRowHeight);
    const int footerTop = height() - footerHeight;
    p.drawLine(1, footerTop - 1, width() - 2, footerTop - 1);
    // Turned on only after the separators: a one-pixel line at whole coordinates would blur over
    // two pixel rows with it.
    p.setRenderHint(QPainter::Antialiasing);

    paintIcon(p, Icon::search, QRectF(padding, 0, magnifierSize, fieldRowHeight), magnifierSize,
              colors.searchMutedText);

    struct KeyHint {
        QString cap;
        QString label;
    };
    static const std::array<KeyHint, 3> hints{{
        {QStringLiteral("↑↓"), QStringLiteral("탐색")},
        {QStringLiteral("↵"), QStringLiteral("열기")},
        {QStringLiteral("Esc"), QStringLiteral("닫기")},
    }};
    const QFont capFont = textFont(TextRole::keyCap);
    const QFont labelFont = textFont(TextRole::hint);
    const QFontMetrics capMetrics(capFont);
    const QFontMetrics labelMetrics(labelFont);
    const int capTop = footerTop + (footerHeight - keyCapHeight) / 2;
    int x = padding;
    for (const KeyHint &hint : hints) {
        // The half-pixel offset puts the one-pixel border exactly on pixels. A cap text 12 wide at
        // x = 16 gives a rectangle from 16.5 to 37.5, whose border covers 16 to 38; the label then
        // starts at 38 + 4 = 42.
        const QRectF cap(x + 0.5, capTop + 0.5,
                         capMetrics.horizontalAdvance(hint.cap) + 2 * keyCapPadding - 1,
                         keyCapHeight - 1);
        p.setPen(QPen(colors.keyCapBorder, 1));
        p.setBrush(colors.keyCapBg);
        p.drawRoundedRect(cap, keyCapRadius, keyCapRadius);
        p.setFont(capFont);
        p.setPen(colors.keyCapText);
        p.drawText(cap, Qt::AlignCenter, hint.cap);
        x = int(cap.right() + 0.5) + keyLabelGap;
        const int labelWidth = labelMetrics.horizontalAdvance(hint.label);
        p.setFont(labelFont);
        p.setPen(colors.searchSecondaryText);
        p.drawText(QRect(x, footerTop, labelWidth, footerHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   hint.label);
        x += labelWidth + keyHintGap;
    }
}

void showSearchPanel(QWidget *over, ControllerBridge &bridge, const ThemeState &theme)
{
    if (!over)
        return;
    QWidget *window = over->window();
    // Looks for the name given to the barrier below, so the two strings must stay equal. A barrier
    // that is hidden but still a child of the window does not block a new panel.
    const auto open = window->findChildren<QWidget *>(QStringLiteral("searchBarrier"),
                                                      Qt::FindDirectChildrenOnly);
    if (std::any_of(open.begin(), open.end(), [](const QWidget *w) { return !w->isHidden(); }))
        return;

    // The veil over the window: black at 30 %, with the panel centred on it, at most 560 by 500
    // and clear of the window's edges by 40 at the sides and 80 above and below.
    auto *barrier = new OverlayLayer(window, theme, OverlayLayer::Kind::modal);
    barrier->setObjectName(QStringLiteral("searchBarrier"));
    auto *panel = new SearchWidget(bridge, theme, barrier);
    // Works out the panel's place from the current results, so its height follows them and it
    // stays centred. In an area of 1280 by 800 with three recent pages it is 560 by 294 at (360,
    // 253).
    barrier->setContent(
        panel, {panelRadius, &AppColors::searchShadow, panelShadow}, [panel](const QRect &area) {
            const int width = std::min(SearchWidget::panelWidth, area.width() - 2 * sideMargin);
            const int limit =
                std::min(SearchWidget::maxPanelHeight, area.height() - 2 * verticalMargin);
            const int height = panel->heightFor(limit);
            return QRect((area.width() - width) / 2, (area.height() - height) / 2, width, height);
        });
    QObject::connect(barrier, &OverlayLayer::outsideClicked, barrier, &OverlayLayer::dismiss);
    QObject::connect(panel, &SearchWidget::closeRequested, barrier, &OverlayLayer::dismiss);
    // A new query changes the height the panel wants, so the barrier has to place it again.
    QObject::connect(panel, &SearchWidget::contentChanged, barrier, &OverlayLayer::relayout);
    // `bridge` is captured by reference and must outlive the barrier.
    QObject::connect(panel, &SearchWidget::pageChosen, barrier,
                     [barrier, &bridge](const QString &pageId) {
                         barrier->dismiss();
                         bridge.provider().navigateToPage(toStdString(pageId));
                     });
    barrier->open();
    // The body, the list and the cross refuse focus, so the keys keep going through the field and
    // its event filter.
    panel->field()->setFocus(Qt::PopupFocusReason);
}
