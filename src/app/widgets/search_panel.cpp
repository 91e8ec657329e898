#include "widgets/search_panel.h"

#include "controller_bridge.h"
#include "providers/workspace_provider.h"
#include "theme/icons.h"
#include "theme/theme_state.h"
#include "utils/text.h"
#include "widgets/composing_line_edit.h"
#include "widgets/painted_button.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <functional>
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
constexpr int minimumBodyHeight = 52;
constexpr int shadowOffset = 8;
constexpr int shadowBlur = 24;
constexpr int keyCapHeight = 18;
constexpr int keyCapPadding = 5;
constexpr int keyCapRadius = 4;
constexpr int keyLabelGap = 4;
constexpr int keyHintGap = 16;

const QString recentLabel = QStringLiteral("최근 방문");

class ClearButton final : public PaintedButton {
public:
    ClearButton(const ThemeState &theme, QWidget *parent) : PaintedButton(theme, parent)
    {
        setObjectName(QStringLiteral("searchClear"));
        setFocusPolicy(Qt::NoFocus);
        setToolTip(QStringLiteral("지우기"));
        setFixedSize(clearBox, clearBox);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppColors &colors = theme().colors();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintIcon(p, Icon::close, rect(), clearSize,
                  underMouse() ? colors.searchText : colors.searchMutedText);
    }
};

QFont keyCapFont()
{
    QFont font(QStringLiteral("monospace"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(10);
    return font;
}

// The veil over the window while the panel is open: black at 30 %, the panel's shadow, and the
// panel itself centred on it. A click on the veil closes the panel.
class SearchBarrier final : public QWidget {
public:
    SearchBarrier(QWidget *window, ControllerBridge &bridge, const ThemeState &theme)
        : QWidget(window), m_theme(theme), m_previousFocus(QApplication::focusWidget())
    {
        setObjectName(QStringLiteral("searchBarrier"));
        setAttribute(Qt::WA_NoMousePropagation);
        m_panel = new SearchWidget(bridge, theme, this);
        connect(m_panel, &SearchWidget::closeRequested, this, [this] { dismiss(); });
        connect(m_panel, &SearchWidget::contentChanged, this, [this] { relayout(); });
        connect(m_panel, &SearchWidget::pageChosen, this, [this, &bridge](const QString &id) {
            dismiss();
            bridge.provider().navigateToPage(toStdString(id));
        });
        connect(&m_theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
        window->installEventFilter(this);
    }

    void open()
    {
        relayout();
        show();
        raise();
        m_panel->field()->setFocus(Qt::PopupFocusReason);
    }

    // Hides at once and goes on the next turn, so the event that closed it finishes safely.
    void dismiss()
    {
        if (isHidden())
            return;
        parentWidget()->removeEventFilter(this);
        hide();
        if (m_previousFocus && m_previousFocus->isVisible())
            m_previousFocus->setFocus(Qt::PopupFocusReason);
        deleteLater();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            relayout();
        return false;
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        m_pressed = event->button() == Qt::LeftButton;
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (std::exchange(m_pressed, false) && event->button() == Qt::LeftButton)
            dismiss();
    }

    void wheelEvent(QWheelEvent *event) override { event->accept(); }

    void paintEvent(QPaintEvent *) override
    {
        const AppColors &colors = m_theme.colors();
        QPainter p(this);
        p.fillRect(rect(), colors.modalBarrier);

        // A blur drawn as stacked rounded rectangles, each a little larger and all faint; where
        // they overlap next to the panel they add up to the shadow's full strength.
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        constexpr int layers = 12;
        const qreal layerAlpha = 1.0 - std::pow(1.0 - colors.searchShadow.alphaF(), 1.0 / layers);
        QColor layerColor = colors.searchShadow;
        layerColor.setAlphaF(float(layerAlpha));
        p.setBrush(layerColor);
        const QRectF panel = QRectF(m_panel->geometry()).translated(0, shadowOffset);
        for (int i = 1; i <= layers; ++i) {
            const qreal spread = shadowBlur * qreal(i) / layers;
            p.drawRoundedRect(panel.adjusted(-spread, -spread, spread, spread),
                              panelRadius + spread, panelRadius + spread);
        }
    }

private:
    void relayout()
    {
        const QWidget *window = parentWidget();
        setGeometry(window->rect());
        const int width = std::min(SearchWidget::panelWidth, window->width() - 2 * sideMargin);
        const int limit =
            std::min(SearchWidget::maxPanelHeight, window->height() - 2 * verticalMargin);
        const int height = m_panel->heightFor(limit);
        const QRect panel((window->width() - width) / 2, (window->height() - height) / 2, width,
                          height);
        if (panel != m_panel->geometry()) {
            m_panel->setGeometry(panel);
            update();
        }
    }

    const ThemeState &m_theme;
    SearchWidget *m_panel = nullptr;
    QPointer<QWidget> m_previousFocus;
    bool m_pressed = false;
};

} // namespace

SearchWidget::SearchWidget(ControllerBridge &bridge, const ThemeState &theme, QWidget *parent)
    : QWidget(parent), m_bridge(bridge), m_theme(theme)
{
    setObjectName(QStringLiteral("searchPanel"));
    setAttribute(Qt::WA_NoMousePropagation);

    auto *field = new ComposingLineEdit(this);
    m_field = field;
    m_field->setObjectName(QStringLiteral("searchField"));
    m_field->setFrame(false);
    m_field->setFont(appFont(15));
    m_field->setPlaceholderText(QStringLiteral("페이지 및 블록 검색..."));
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::textChanged, this,
            [this, field] { setQuery(field->shownText()); });
    field->onCompositionChanged = [this, field] { setQuery(field->shownText()); };

    auto *clear = new ClearButton(theme, this);
    m_clear = clear;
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
    m_body->setWidgetResizable(true);
    m_body->setWidget(m_list);
    m_body->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    connect(m_list, &SearchResultList::entryChosen, this,
            [this](int index) { emit pageChosen(m_list->entries()[std::size_t(index)].pageId); });
    connect(m_list, &SearchResultList::highlightMoved, this, [this](QRect row) {
        m_body->ensureVisible(row.center().x(), row.center().y(), 0, row.height() / 2 + 6);
    });

    connect(&m_theme, &ThemeState::changed, this, [this] {
        refreshPalette();
        update();
    });
    refreshPalette();
    setQuery(QString());
}

void SearchWidget::refreshPalette()
{
    const AppColors &colors = m_theme.colors();
    QPalette palette = m_field->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, colors.searchText);
    palette.setColor(QPalette::PlaceholderText, colors.searchMutedText);
    palette.setColor(QPalette::Highlight, colors.accent);
    palette.setColor(QPalette::HighlightedText, colors.onAccent);
    m_field->setPalette(palette);

    // A thin thumb on the panel's own background, in place of the platform's grey trough.
    m_body->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: transparent; width: 8px; margin: 4px 2px "
                       "4px 0; }"
                       "QScrollBar::handle:vertical { background: %1; border-radius: 3px; "
                       "min-height: 24px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: "
                       "none; }")
            .arg(colors.searchBorder.name()));
}

void SearchWidget::setQuery(const QString &query)
{
    if (m_queried && query == m_query)
        return;
    m_queried = true;
    m_query = query;

    std::vector<SearchEntry> entries;
    QString emptyText;
    if (query.isEmpty()) {
        for (const kivora::PageRecord *page : m_bridge.provider().getRecentPagesList())
            entries.push_back(
                {toQString(page->id), pageIconText(*page), pageTitleText(*page), recentLabel});
        emptyText = QStringLiteral("검색어를 입력하세요");
    } else {
        // Blanks alone find nothing; the controller is not asked.
        if (!query.trimmed().isEmpty()) {
            std::vector<kivora::SearchResult> results;
            try {
                results = m_bridge.provider().search(toStdString(query));
            } catch (const std::exception &) {
                // A block that cannot be decoded leaves the panel listing nothing rather than
                // taking the keystroke down.
            }
            for (const kivora::SearchResult &result : results) {
                QString secondLine = result.matchType == "title"
                                         ? QStringLiteral("제목 일치")
                                         : toQString(result.snippet.value_or(std::string()));
                // The excerpt shows on one line; its line breaks read as spaces there.
                secondLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
                entries.push_back(
                    {toQString(result.pageId),
                     result.icon ? toQString(*result.icon) : QStringLiteral("📄"),
                     result.title.empty() ? QStringLiteral("제목 없음") : toQString(result.title),
                     secondLine});
            }
        }
        emptyText = QLatin1Char('"') + query + QStringLiteral("\" 검색 결과 없음");
    }
    m_list->setEntries(std::move(entries), query.isEmpty() ? recentLabel : QString(), emptyText);
    m_body->verticalScrollBar()->setValue(0);
    m_clear->setVisible(!query.isEmpty());
    relayout();
    emit contentChanged();
}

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
    const int fieldRight = width() - padding - (m_clear->isHidden() ? 0 : clearBox + 4);
    const int fieldHeight = m_field->sizeHint().height();
    m_field->setGeometry(fieldLeft, (fieldRowHeight - fieldHeight) / 2, fieldRight - fieldLeft,
                         fieldHeight);
    m_clear->move(width() - padding - clearBox + (clearBox - clearSize) / 2,
                  (fieldRowHeight - clearBox) / 2);
    m_body->setGeometry(1, fieldRowHeight + 1, width() - 2,
                        height() - fieldRowHeight - footerHeight - 2);
}

bool SearchWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_field)
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // The panel is modal: the window's shortcuts wait until it closes, and keys the field
        // does not use end here.
        event->accept();
        return true;
    }
    if (event->type() != QEvent::KeyPress)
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
            emit pageChosen(m_list->entries()[std::size_t(index)].pageId);
        return true;
    case Qt::Key_Escape:
        emit closeRequested();
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true; // the focus stays in the panel
    default:
        return false;
    }
}

void SearchWidget::paintEvent(QPaintEvent *)
{
    const AppColors &colors = m_theme.colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), panelRadius, panelRadius);
    p.fillPath(outline, colors.dialogBackground);
    p.setPen(QPen(colors.searchBorder, 1));
    p.drawPath(outline);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.drawLine(1, fieldRowHeight, width() - 2, fieldRowHeight);
    const int footerTop = height() - footerHeight;
    p.drawLine(1, footerTop - 1, width() - 2, footerTop - 1);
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
    const QFont capFont = keyCapFont();
    const QFont labelFont = appFont(11);
    const QFontMetrics capMetrics(capFont);
    const QFontMetrics labelMetrics(labelFont);
    const int capTop = footerTop + (footerHeight - keyCapHeight) / 2;
    int x = padding;
    for (const KeyHint &hint : hints) {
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
    const auto open = window->findChildren<QWidget *>(QStringLiteral("searchBarrier"),
                                                      Qt::FindDirectChildrenOnly);
    if (std::any_of(open.begin(), open.end(), [](const QWidget *w) { return !w->isHidden(); }))
        return;
    auto *barrier = new SearchBarrier(window, bridge, theme);
    barrier->open();
}
