#include "widgets/board/card_header.h"

#include "theme/app_fonts.h"
#include "theme/emoji_cache.h"
#include "theme/icons.h"
#include "theme/palettes.h"
#include "theme/theme_state.h"
#include "widgets/blocks/block_text_field.h"
#include "widgets/common/emoji_button.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

constexpr int emojiGap = 8;
constexpr int spaceBelowTitle = 16;
constexpr qreal titleLineHeight = 120; // per cent of the font's height

} // namespace

CardHeader::CardHeader(const ThemeState &theme, QWidget *parent) : QWidget(parent), m_theme(theme)
{
    setObjectName(QStringLiteral("cardHeader"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_emoji = new EmojiButton(EmojiButton::FocusMark::ring, theme, this);
    m_emoji->setObjectName(QStringLiteral("cardEmojiButton"));
    m_emoji->setFocusPolicy(Qt::StrongFocus);
    connect(m_emoji, &QAbstractButton::clicked, this, &CardHeader::emojiClicked);

    m_document = new QTextDocument(this);
    m_document->setDocumentMargin(0);
    m_document->setDefaultFont(textFont(TextRole::pageTitle));
    formatTitle();
    BlockActions actions;
    // A card's title is a line or two: it is told whole, as the board stores it.
    actions.textChanged = [this](const kivora::TextSplice &change) { emit titleEdited(change); };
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
    if (emoji == m_emoji->emoji())
        return;
    m_emoji->setEmoji(emoji);
    updateGeometry();
    resizeEvent(nullptr);
}

void CardHeader::setTitle(const QString &title)
{
    // Not an edit: the field tells only what is typed.
    m_title->replaceText(title.toStdString());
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
