#include "widgets/board/card_header.h"

#include "theme/app_fonts.h"
#include "theme/icons.h"
#include "theme/palettes.h"
#include "theme/theme_state.h"
#include "utils/emoji_cache.h"
#include "widgets/blocks/block_text_field.h"
#include "widgets/common/painted_button.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

constexpr int emojiSize = 52;
constexpr int emojiBoxSize = 64;
constexpr int addIconHeight = 28;
constexpr int addIconSize = 16;
constexpr int addIconGap = 6;
constexpr int addIconPadding = 6;
constexpr int emojiGap = 8;
constexpr int spaceBelowTitle = 16;
constexpr qreal titleLineHeight = 120; // per cent of the font's height

// The card's emoji, or "아이콘 추가" with its icon while it has none.
class CardEmojiButton final : public PaintedButton {
public:
    CardEmojiButton(const ThemeState &theme, QWidget *parent) : PaintedButton(theme, parent)
    {
        setObjectName(QStringLiteral("cardEmojiButton"));
        setFocusPolicy(Qt::StrongFocus);
        setFont(textFont(TextRole::bodyMedium));
        setEmoji({});
    }

    const QString &emoji() const { return m_emoji; }

    void setEmoji(const QString &emoji)
    {
        m_emoji = emoji;
        if (emoji.isEmpty()) {
            setAccessibleName(addText());
            setFixedSize(2 * addIconPadding + addIconSize + addIconGap +
                             QFontMetrics(font()).horizontalAdvance(addText()),
                         addIconHeight);
        } else {
            setAccessibleName(emoji);
            setFixedSize(emojiBoxSize, emojiBoxSize);
        }
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppColors &colors = theme().colors();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintBackdrop(p, 8, underMouse() || isDown());
        if (!m_emoji.isEmpty()) {
            paintEmoji(p, m_emoji, rect(), emojiSize);
            return;
        }
        const QRectF icon(addIconPadding, 0, addIconSize, height());
        paintIcon(p, Icon::addReaction, icon, addIconSize, colors.mutedText);
        p.setFont(font());
        p.setPen(colors.mutedText);
        p.drawText(QRectF(icon.right() + addIconGap, 0, width(), height()),
                   Qt::AlignLeft | Qt::AlignVCenter, addText());
    }

private:
    static QString addText() { return QStringLiteral("아이콘 추가"); }

    QString m_emoji;
};

} // namespace

CardHeader::CardHeader(const ThemeState &theme, QWidget *parent) : QWidget(parent), m_theme(theme)
{
    setObjectName(QStringLiteral("cardHeader"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_emoji = new CardEmojiButton(theme, this);
    connect(m_emoji, &QAbstractButton::clicked, this, &CardHeader::emojiClicked);

    m_document = new QTextDocument(this);
    m_document->setDocumentMargin(0);
    m_document->setDefaultFont(textFont(TextRole::pageTitle));
    formatTitle();
    BlockActions actions;
    // A card's title is a line or two: it is told whole, as the board stores it.
    actions.textChanged = [this](const kivora::TextSplice &) { emit titleEdited(m_title->text()); };
    m_title = new BlockTextField(m_document, textFont(TextRole::pageTitle), 0, std::move(actions),
                                 false, this);
    m_title->setObjectName(QStringLiteral("cardTitleField"));
    m_title->setPlaceholderText(QStringLiteral("제목 없음"));
    // A title of its own lines, but Tab goes on to the page below rather than into the text.
    m_title->setTabChangesFocus(true);
    connect(m_title, &BlockTextField::textHeightChanged, this, [this] {
        updateGeometry();
        resizeEvent(nullptr);
    });

    applyPalette();
    connect(&m_theme, &ThemeState::changed, this, &CardHeader::applyPalette);
}

QAbstractButton *CardHeader::emojiButton() const
{
    return m_emoji;
}

void CardHeader::setEmoji(const QString &emoji)
{
    if (emoji == static_cast<CardEmojiButton *>(m_emoji)->emoji())
        return;
    static_cast<CardEmojiButton *>(m_emoji)->setEmoji(emoji);
    updateGeometry();
    resizeEvent(nullptr);
}

void CardHeader::setTitle(const QString &title)
{
    replaceDocumentText(*m_document, title);
    formatTitle();
    m_document->clearUndoRedoStacks();
    QTextCursor cursor = m_title->textCursor();
    cursor.movePosition(QTextCursor::End);
    m_title->setTextCursor(cursor);
}

void CardHeader::formatTitle()
{
    // The page title's line height on every line; lines typed later take it from the one the
    // caret was on.
    QTextCursor all(m_document);
    all.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setLineHeight(titleLineHeight, QTextBlockFormat::ProportionalHeight);
    all.mergeBlockFormat(format);
}

int CardHeader::heightForWidth(int width) const
{
    // Before the header has a width the title counts as one line.
    const int title = width > 0 ? m_title->textHeight(width)
                                : QFontMetrics(textFont(TextRole::pageTitle)).height();
    return m_emoji->height() + emojiGap + title + spaceBelowTitle;
}

QSize CardHeader::sizeHint() const
{
    return {400, heightForWidth(std::max(width(), 400))};
}

void CardHeader::resizeEvent(QResizeEvent *)
{
    m_emoji->move(0, 0);
    const int top = m_emoji->height() + emojiGap;
    if (width() > 0)
        m_title->setGeometry(0, top, width(), m_title->textHeight(width()));
}

void CardHeader::applyPalette()
{
    const AppColors &colors = m_theme.colors();
    m_title->setPalette(
        fieldPalette(m_title->palette(), colors, colors.primaryText, colors.titleHint));
}
