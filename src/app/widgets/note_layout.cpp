#include "widgets/note_layout.h"

#include "theme/app_fonts.h"
#include "theme/theme_state.h"
#include "widgets/common/painted_button.h"
#include "widgets/editor/block_editor_widget.h"

#include <QLayout>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int columnMarginX = 24;
constexpr int columnMarginY = 16;
constexpr int scrollExtraBottom = 120;
constexpr int continueHeight = 80;

// The empty space under the blocks. A click (or Enter once tabbed to) adds a text block at the
// end of the page.
class ContinueWritingArea final : public PaintedButton {
public:
    ContinueWritingArea(const ThemeState &theme, QWidget *parent) : PaintedButton(theme, parent)
    {
        setObjectName(QStringLiteral("continueWriting"));
        setText(QStringLiteral("클릭하여 계속 작성..."));
        setFixedHeight(continueHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::IBeamCursor);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppColors &colors = theme().colors();
        QPainter p(this);
        p.setFont(textFont(TextRole::bodyMedium));
        // Focus darkens the faint text, so a keyboard user sees where Enter will act.
        p.setPen(hasFocus() ? colors.mutedText : colors.continueWritingText);
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignTop, text());
    }
};

} // namespace

// Places its one item centred and at most `maxWidth` wide, with fixed space under it; heights
// follow the item's height for the width it will get, so wrapping text scrolls correctly.
class CentredColumnLayout final : public QLayout {
public:
    explicit CentredColumnLayout(QWidget *parent) : QLayout(parent) {}
    ~CentredColumnLayout() override { delete m_item; }

    void setExtraBottom(int extraBottom)
    {
        if (extraBottom == m_extraBottom)
            return;
        m_extraBottom = extraBottom;
        invalidate();
    }

    void setMaxWidth(int maxWidth)
    {
        if (maxWidth == m_maxWidth)
            return;
        m_maxWidth = maxWidth;
        invalidate();
    }

    void addItem(QLayoutItem *item) override
    {
        delete m_item;
        m_item = item;
    }
    int count() const override { return m_item ? 1 : 0; }
    QLayoutItem *itemAt(int index) const override { return index == 0 ? m_item : nullptr; }
    QLayoutItem *takeAt(int index) override
    {
        if (index != 0)
            return nullptr;
        return std::exchange(m_item, nullptr);
    }

    QSize sizeHint() const override { return extend(m_item ? m_item->sizeHint() : QSize()); }
    QSize minimumSize() const override { return extend(m_item ? m_item->minimumSize() : QSize()); }
    bool hasHeightForWidth() const override { return m_item && m_item->hasHeightForWidth(); }
    int heightForWidth(int width) const override
    {
        return m_item->heightForWidth(std::min(width, m_maxWidth)) + m_extraBottom;
    }

    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        if (!m_item)
            return;
        const int width = std::min(rect.width(), m_maxWidth);
        m_item->setGeometry(QRect(rect.x() + (rect.width() - width) / 2, rect.y(), width,
                                  std::max(0, rect.height() - m_extraBottom)));
    }

private:
    QSize extend(QSize size) const { return {size.width(), size.height() + m_extraBottom}; }

    QLayoutItem *m_item = nullptr;
    int m_extraBottom = scrollExtraBottom;
    int m_maxWidth = NoteLayout::columnMaxWidth;
};

NoteLayout::NoteLayout(const ThemeState &theme, QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("noteLayout"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);

    auto *host = new QWidget;
    host->setObjectName(QStringLiteral("noteHost"));
    m_centring = new CentredColumnLayout(host);
    m_centring->setContentsMargins(0, 0, 0, 0);

    auto *column = new QWidget(host);
    column->setObjectName(QStringLiteral("noteColumn"));
    m_centring->addWidget(column);
    m_column = new QVBoxLayout(column);
    m_column->setContentsMargins(columnMarginX, columnMarginY, columnMarginX, columnMarginY);
    m_column->setSpacing(0);

    auto *continueArea = new ContinueWritingArea(theme, column);
    m_continueArea = continueArea;
    m_column->addWidget(continueArea);
    m_column->addStretch(1);
    connect(continueArea, &QAbstractButton::clicked, this, [this] {
        if (m_body)
            m_body->addBlockAtEnd();
    });

    setWidget(host);
    host->setAutoFillBackground(false); // setWidget() turned it on

    applyPalette(theme);
    connect(&theme, &ThemeState::changed, this, [this, &theme] { applyPalette(theme); });
}

// The scroll bar is drawn by the style from the palette: a groove in the window colour and a
// handle that stands out just enough in either look.
void NoteLayout::applyPalette(const ThemeState &theme)
{
    const AppColors &colors = theme.colors();
    QPalette palette = verticalScrollBar()->palette();
    palette.setColor(QPalette::Window, colors.windowBackground);
    palette.setColor(QPalette::Base, colors.windowBackground);
    palette.setColor(QPalette::Button,
                     mixColor(colors.windowBackground, colors.secondaryText, 0.25));
    palette.setColor(QPalette::Light, colors.windowBackground);
    palette.setColor(QPalette::Dark, colors.windowBackground);
    palette.setColor(QPalette::Mid, colors.windowBackground);
    palette.setColor(QPalette::Shadow, colors.windowBackground);
    palette.setColor(QPalette::ButtonText, colors.secondaryText);
    verticalScrollBar()->setPalette(palette);
}

void NoteLayout::setHeader(QWidget *header)
{
    if (header->parentWidget() == m_column->parentWidget() && m_column->indexOf(header) == 0)
        return;
    m_column->insertWidget(0, header);
}

void NoteLayout::setBody(BlockEditorWidget *body)
{
    if (body == m_body)
        return;
    // At once, so the screen never holds two bodies; a new body comes from a controller
    // notification, never from inside the old body's own handlers.
    delete m_body;
    m_body = body;
    m_column->insertWidget(m_column->indexOf(m_continueArea), body);
    body->show();
}

void NoteLayout::setInsets(const QMargins &column, int extraBottom)
{
    m_column->setContentsMargins(column);
    m_centring->setExtraBottom(extraBottom);
}

void NoteLayout::setFullWidth(bool fullWidth)
{
    m_centring->setMaxWidth(fullWidth ? QWIDGETSIZE_MAX : columnMaxWidth);
}
