/*
 * Shows a searchable popup of block kinds and reports the one clicked. Text in the search field,
 * composed text included, goes through setQuery() to applyFilter(), which hides the rows that do
 * not match, sizes the box to the rest and stacks them from the top. A click on a row ends in
 * select(); Escape or a click outside ends in cancel(). Rows are matched to the item table by
 * index, so m_rows and menuItems() must keep the same order and length.
 */
#include "widgets/editor/slash_menu_widget.h"

#include "models/block_model.h"
#include "theme/app_fonts.h"
#include "theme/icons.h"
#include "theme/palettes.h"
#include "theme/theme_state.h"
#include "widgets/common/composing_line_edit.h"
#include "widgets/common/themed_label.h"
#include "widgets/common/thin_scroll_bar.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr int boxRadius = 8;
// The divider takes the one pixel row just below the header, which is the extra 1 in the height
// sums further down.
constexpr int headerHeight = 44;
constexpr int headerPadding = 12;
constexpr int searchIconSize = 18;
constexpr int fieldGap = 8;
constexpr int bodyPadding = 4; // between the divider and the rows, and below the rows
constexpr int rowHeight = 46;
constexpr int rowInset = 4;
constexpr int rowPadding = 8;
constexpr int rowRadius = 6;
constexpr int tileSize = 30;
constexpr int tileRadius = 6;
constexpr int tileIconSize = 18;
constexpr int tileGap = 10;
constexpr int lineGap = 1;
constexpr int emptyHeight = 44;
// The box is shortened rather than run off a short window's bottom edge, down to one row.
constexpr int windowMargin = 8;
// Header, divider, both paddings and one row: 44 + 1 + 8 + 46 = 99.
constexpr int minimumBoxHeight = headerHeight + 1 + 2 * bodyPadding + rowHeight;
constexpr SoftShadow boxShadow{4, 12};

// The label and description are both what a row paints and what the search looks through, so
// rewording either changes which queries find the item.
struct SlashMenuItem {
    kivora::BlockType type;
    Icon icon;
    QString label;
    QString description;
};

const std::array<SlashMenuItem, 12> &menuItems()
{
    using kivora::BlockType;
    // Built on the first call and kept until the program ends, so rows can hold references into
    // it. The order here is the order of the menu.
    static const std::array<SlashMenuItem, 12> items{{
        {BlockType::text, Icon::subject, QStringLiteral("텍스트"),
         QStringLiteral("일반 단락 텍스트")},
        {BlockType::heading1, Icon::title, QStringLiteral("제목 1"),
         QStringLiteral("크고 굵은 제목")},
        {BlockType::heading2, Icon::title, QStringLiteral("제목 2"),
         QStringLiteral("중간 크기 제목")},
        {BlockType::heading3, Icon::title, QStringLiteral("제목 3"), QStringLiteral("소제목")},
        {BlockType::todo, Icon::checkBoxOutline, QStringLiteral("할 일"),
         QStringLiteral("체크박스 목록")},
        {BlockType::bullet, Icon::listBulleted, QStringLiteral("글머리 기호"),
         QStringLiteral("순서 없는 목록")},
        {BlockType::numbered, Icon::listNumbered, QStringLiteral("번호 목록"),
         QStringLiteral("순서 있는 목록")},
        {BlockType::toggle, Icon::expandMore, QStringLiteral("토글"),
         QStringLiteral("접기/펼치기 블록")},
        {BlockType::code, Icon::code, QStringLiteral("코드"), QStringLiteral("코드 블록")},
        {BlockType::quote, Icon::formatQuote, QStringLiteral("인용문"),
         QStringLiteral("인용 블록")},
        {BlockType::callout, Icon::lightbulbOutline, QStringLiteral("콜아웃"),
         QStringLiteral("강조 박스")},
        {BlockType::divider, Icon::horizontalRule, QStringLiteral("구분선"),
         QStringLiteral("페이지 구분선")},
    }};
    return items;
}

// The query must already be in lower case. An empty one matches everything; otherwise a substring
// of either text is enough, so "블록" finds the toggle, code and quote items through their
// descriptions alone.
bool matches(const SlashMenuItem &item, const QString &lowerQuery)
{
    return lowerQuery.isEmpty() || item.label.toLower().contains(lowerQuery) ||
           item.description.toLower().contains(lowerQuery);
}

// The menu box: its rounded surface and outline, the magnifier and the line under the field.
// Clicks inside it stay inside, so the layer never takes them for a click outside.
class SlashMenuBox final : public QWidget {
public:
    SlashMenuBox(const ThemeState &theme, QWidget *parent) : QWidget(parent), m_theme(theme)
    {
        setObjectName(QStringLiteral("slashMenuBox"));
    }

protected:
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }

    void paintEvent(QPaintEvent *) override
    {
        const AppColors &colors = m_theme.colors();
        QPainter p(this);
        paintPanel(p, rect(), boxRadius, colors.menuBackground, colors.menuBorder);
        p.setPen(QPen(colors.menuBorder, 1));
        // Drawn before antialiasing is turned on, so the line stays one sharp pixel, and a pixel
        // short of each side so that it does not cross the outline.
        p.drawLine(1, headerHeight, width() - 2, headerHeight);
        p.setRenderHint(QPainter::Antialiasing);
        paintIcon(p, Icon::search, QRectF(headerPadding, 0, searchIconSize, headerHeight),
                  searchIconSize, colors.slashMenuMutedText);
    }

private:
    const ThemeState &m_theme;
};

// One kind of block: its icon on a rounded tile, the label over a smaller, dimmer description,
// and a highlight while the pointer is over it.
class SlashMenuRow final : public QWidget {
public:
    SlashMenuRow(const ThemeState &theme, const SlashMenuItem &item, std::function<void()> onClick,
                 QWidget *parent)
        : QWidget(parent), m_theme(theme), m_item(item), m_onClick(std::move(onClick))
    {
        setObjectName(QStringLiteral("slashMenuItem_") +
                      QString::fromUtf8(kivora::blockTypeName(item.type)));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void enterEvent(QEnterEvent *) override { setHovered(true); }
    void leaveEvent(QEvent *) override { setHovered(false); }
    // A row hidden by the filter gets no leave event; it must not come back highlighted.
    void hideEvent(QHideEvent *) override { m_hovered = m_pressed = false; }

    void mousePressEvent(QMouseEvent *event) override
    {
        // The press is not passed to the base class, which would ignore it; kept, it makes this
        // row the one that gets the release.
        m_pressed = event->button() == Qt::LeftButton;
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A click needs a left press that began on this row and a left release still inside it.
        // The pressed state is cleared by the release of whichever button comes first.
        if (!std::exchange(m_pressed, false) || event->button() != Qt::LeftButton ||
            !rect().contains(event->position().toPoint()))
            return;
        // Choosing usually closes the menu, this row with it: nothing may follow the call.
        const auto onClick = m_onClick;
        onClick();
    }

    void paintEvent(QPaintEvent *) override
    {
        const AppColors &colors = m_theme.colors();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF row = QRectF(rect()).adjusted(rowInset, 0, -rowInset, 0);
        if (m_hovered) {
            QPainterPath highlight;
            highlight.addRoundedRect(row, rowRadius, rowRadius);
            p.fillPath(highlight, colors.menuHighlight);
        }

        // With the 4-pixel inset and 8-pixel padding the tile spans x 12 to 42, and (46 - 30) / 2
        // puts it at y 8. The text then starts at x 52.
        const QRectF tile(row.left() + rowPadding, (height() - tileSize) / 2.0, tileSize, tileSize);
        p.setPen(QPen(colors.menuBorder, 1));
        p.setBrush(colors.slashTileBg);
        // Half a pixel inward, so the one-pixel outline falls on whole pixels inside the tile.
        p.drawRoundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), tileRadius, tileRadius);
        paintIcon(p, m_item.icon, tile, tileIconSize, colors.slashTileIcon);

        const int textLeft = int(tile.right()) + tileGap;
        // What remains between the tile and the right padding: a row 264 wide leaves 200. A very
        // narrow row gives 0 rather than a negative width.
        const int textWidth = std::max(0, int(row.right()) - rowPadding - textLeft);
        const QFont labelFont = textFont(TextRole::titleMedium);
        const QFont descriptionFont = textFont(TextRole::bodySmall);
        const QFontMetrics labelMetrics(labelFont);
        const QFontMetrics descriptionMetrics(descriptionFont);
        // Centres the two lines as one group. With line heights of 20 and 16 the label starts at y
        // 4 and the description at 4 + 20 + 1 = 25.
        int y = (height() - labelMetrics.height() - lineGap - descriptionMetrics.height()) / 2;
        p.setFont(labelFont);
        p.setPen(colors.slashMenuText);
        p.drawText(QRect(textLeft, y, textWidth, labelMetrics.height()),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   labelMetrics.elidedText(m_item.label, Qt::ElideRight, textWidth));
        y += labelMetrics.height() + lineGap;
        p.setFont(descriptionFont);
        p.setPen(colors.slashMenuMutedText);
        p.drawText(QRect(textLeft, y, textWidth, descriptionMetrics.height()),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   descriptionMetrics.elidedText(m_item.description, Qt::ElideRight, textWidth));
    }

private:
    void setHovered(bool hovered)
    {
        if (hovered == m_hovered)
            return;
        m_hovered = hovered;
        update();
    }

    const ThemeState &m_theme;
    // A reference, so the item must outlive the row; the static table does.
    const SlashMenuItem &m_item;
    std::function<void()> m_onClick;
    bool m_hovered = false;
    bool m_pressed = false;
};

} // namespace

// Uses the same test and order as applyFilter(), so it gives the kinds an open menu would show for
// that query.
QList<kivora::BlockType> slashMenuFiltered(const QString &query)
{
    const QString lowerQuery = query.toLower();
    QList<kivora::BlockType> types;
    for (const SlashMenuItem &item : menuItems())
        if (matches(item, lowerQuery))
            types.append(item.type);
    return types;
}

SlashMenuWidget::SlashMenuWidget(const ThemeState &theme, QWidget *window,
                                 std::function<void()> onDismiss,
                                 std::function<void(kivora::BlockType)> onSelect)
    : OverlayLayer(window, theme, Kind::popup), m_theme(theme), m_onDismiss(std::move(onDismiss)),
      m_onSelect(std::move(onSelect))
{
    setObjectName(QStringLiteral("slashMenu"));

    m_box = new SlashMenuBox(theme, this);
    m_box->installEventFilter(this);
    // The placement is a callback because the box's height depends on how many rows the filter
    // leaves.
    setContent(m_box, {boxRadius, &AppColors::slashMenuShadow, boxShadow},
               [this](const QRect &area) { return placeIn(area); });
    connect(this, &OverlayLayer::outsideClicked, this, &SlashMenuWidget::cancel);

    auto *field = new ComposingLineEdit(m_box);
    m_field = field;
    m_field->setObjectName(QStringLiteral("slashMenuSearch"));
    m_field->setFrame(false);
    m_field->setFont(textFont(TextRole::bodyMedium));
    m_field->setPlaceholderText(QStringLiteral("블록 검색..."));
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::textChanged, this,
            [this, field] { setQuery(field->shownText()); });
    // A line edit sends no textChanged while an input method is still composing, so this second
    // path lets an unfinished syllable filter too. When both report the same text, setQuery()
    // drops the repeat.
    field->onCompositionChanged = [this, field] { setQuery(field->shownText()); };
    // The text starts at 12 + 18 + 8 = 38, clear of the magnifier the box paints, and ends 12
    // before the right edge.
    const int fieldLeft = headerPadding + searchIconSize + fieldGap;
    const int fieldHeight = m_field->sizeHint().height();
    m_field->setGeometry(fieldLeft, (headerHeight - fieldHeight) / 2,
                         boxWidth - fieldLeft - headerPadding, fieldHeight);

    // Made without a parent because setWidget() below hands it to the scroll area, which then owns
    // it.
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("slashMenuRows"));
    m_content->installEventFilter(this);
    m_body = new QScrollArea(m_box);
    m_body->setObjectName(QStringLiteral("slashMenuBody"));
    m_body->setFrameShape(QFrame::NoFrame);
    // A scroll area accepts focus by default; without this a click among the rows could take the
    // keyboard from the search field.
    m_body->setFocusPolicy(Qt::NoFocus);
    m_body->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_body->setWidgetResizable(true);
    m_body->setWidget(m_content);
    // The rows lie on the box's own surface, which the scroll area would otherwise cover.
    m_body->viewport()->setAutoFillBackground(false);
    // Must follow setWidget(), which turns the fill on for the widget it is given.
    m_content->setAutoFillBackground(false);
    // A thin thumb on the menu's own surface, in place of the platform's grey trough.
    useThinScrollBar(m_body, theme, &AppColors::menuBorder, 2);

    auto *empty = new ThemedLabel(QStringLiteral("결과 없음"), textFont(TextRole::label),
                                  &AppColors::slashMenuMutedText, theme, m_content);
    empty->setObjectName(QStringLiteral("slashMenuEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    m_empty = empty;

    for (const SlashMenuItem &item : menuItems()) {
        // Copied out so that the lambda carries the value and not a reference to the loop
        // variable.
        const kivora::BlockType type = item.type;
        m_rows.push_back(new SlashMenuRow(
            theme, item, [this, type] { select(type); }, m_content));
    }

    connect(&m_theme, &ThemeState::changed, this, &SlashMenuWidget::refreshPalette);
    refreshPalette();
    // The rows are filtered and the box measured before the menu opens, so it does not first
    // appear at another size. The focus comes last, once the layer is open.
    applyFilter();
    open();
    m_field->setFocus(Qt::OtherFocusReason);
}

QList<kivora::BlockType> SlashMenuWidget::shownTypes() const
{
    QList<kivora::BlockType> types;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (!m_rows[i]->isHidden())
            types.append(menuItems()[i].type);
    return types;
}

QRect SlashMenuWidget::boxGeometry() const
{
    return m_box->geometry();
}

void SlashMenuWidget::setQuery(const QString &query)
{
    // An input method's update that changes nothing must not scroll the rows back to the top.
    if (query == m_query)
        return;
    m_query = query;
    applyFilter();
}

void SlashMenuWidget::applyFilter()
{
    const QString lowerQuery = m_query.toLower();
    bool any = false;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const bool shown = matches(menuItems()[i], lowerQuery);
        m_rows[i]->setVisible(shown);
        any = any || shown;
    }
    m_empty->setVisible(!any);
    relayout();
    // Called directly because a box that keeps its size gets no resize event. Going from "제목" to
    // "목록" leaves three rows both times, but different ones, and they still have to be stacked
    // again.
    layoutBox();
    m_body->verticalScrollBar()->setValue(0);
}

// Counts rows by their own hidden flag, so it is right before the menu is on screen. Three rows
// give 138; none gives the 44 of the "no results" label.
int SlashMenuWidget::rowsHeight() const
{
    const int shown = int(std::count_if(m_rows.begin(), m_rows.end(),
                                        [](const QWidget *row) { return !row->isHidden(); }));
    return shown > 0 ? shown * rowHeight : emptyHeight;
}

// The top left corner sits at a tenth of the window's width and three tenths of its height. The
// box fits its rows up to the room below that point and maxBoxHeight, and scrolls beyond. A window
// 120 high has top 36 and 76 of room, which is raised to 99; the 53 of header, divider and padding
// then leave 46, one row.
QRect SlashMenuWidget::placeIn(const QRect &window) const
{
    const int left = qRound(window.width() * 0.1);
    const int top = qRound(window.height() * 0.3);
    const int limit =
        std::max(minimumBoxHeight, std::min(maxBoxHeight, window.height() - top - windowMargin));
    const int chrome = headerHeight + 1 + 2 * bodyPadding;
    return QRect(left, top, boxWidth, chrome + std::min(rowsHeight(), limit - chrome));
}

void SlashMenuWidget::layoutBox()
{
    // Undoes the sum in placeIn(): a box 191 high leaves 138 for the body, three rows. The two
    // must change together, or the last row is cut off or followed by a gap.
    const int bodyHeight = m_box->height() - headerHeight - 1 - 2 * bodyPadding;
    m_body->setGeometry(1, headerHeight + 1 + bodyPadding, boxWidth - 2, bodyHeight);
    // The scroll area gives the rows at least its viewport's height and scrolls the rest; the
    // size is set at once as well, so the rows are in place before the area's next layout pass.
    const int contentHeight = rowsHeight();
    // The minimum is what makes the area scroll: a resizable content widget is otherwise squeezed
    // to the viewport.
    m_content->setMinimumHeight(contentHeight);
    m_content->resize(m_body->viewport()->width(),
                      std::max(contentHeight, m_body->viewport()->height()));
    relayoutRows();
}

void SlashMenuWidget::relayoutRows()
{
    const int width = m_content->width();
    int y = 0;
    for (QWidget *row : m_rows) {
        // Hidden rows take no space, so the remaining ones close up from the top.
        if (row->isHidden())
            continue;
        row->setGeometry(0, y, width, rowHeight);
        y += rowHeight;
    }
    // Placed even while hidden, so it already has its width when a search finds nothing.
    m_empty->setGeometry(0, 0, width, emptyHeight);
}

void SlashMenuWidget::refreshPalette()
{
    const AppColors &colors = m_theme.colors();
    // The field draws itself from its palette, so a theme change has to set it anew; the painted
    // widgets here read the theme's colours each time they paint.
    m_field->setPalette(
        fieldPalette(m_field->palette(), colors, colors.slashMenuText, colors.hintText));
}

void SlashMenuWidget::cancel()
{
    // Escape or a click beside the menu goes back to where the user was typing.
    handBackFocus();
    // The callback usually deletes the menu: it is called from a copy, and nothing follows it.
    const auto onDismiss = m_onDismiss;
    if (onDismiss)
        onDismiss();
}

// Runs from a copy of the callback for the same reason as cancel(), but does not hand the focus
// back: where the caret goes after a choice is left to the callback.
void SlashMenuWidget::select(kivora::BlockType type)
{
    const auto onSelect = m_onSelect;
    if (onSelect)
        onSelect(type);
}

bool SlashMenuWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box || watched == m_content) {
        // A new box size changes the body and the rows; a new content size changes just the rows.
        // relayoutRows() does not resize the content, so the resize made inside layoutBox() cannot
        // set off an endless round.
        if (event->type() == QEvent::Resize)
            watched == m_box ? layoutBox() : relayoutRows();
        return false;
    }
    if (watched != m_field)
        return OverlayLayer::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride) {
        // Escape belongs to the menu while its field has the focus.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            // Accepting the override makes Qt deliver Escape as an ordinary key press, handled
            // below, instead of firing a shortcut bound to it.
            event->accept();
            return true;
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Escape:
        // The menu may be gone after this call, so the return that follows touches no member.
        cancel();
        return true;
    // Items are chosen with the pointer only. These keys end here, so they can neither reach a
    // dialog around the editor (whose default button Enter would press) nor move the focus.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    // Characters, Left, Right, Backspace and the like go on to the field for editing the query.
    default:
        return false;
    }
}
