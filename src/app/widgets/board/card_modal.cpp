/*
 * Shows one card's emoji, title and content page in a dialog and writes edits of the first two
 * back through the bridge's provider. The constructor builds the page and connects the signals,
 * then calls rebuild(), whose success decides whether an editor is made. Later changes to pages or
 * to this card come back through onChanged() to rebuild(), which refreshes the emoji or queues the
 * window's closing. The title is kept apart from that path: it is filled on the first successful
 * rebuild and afterwards replaced just when an undone or redone step left it different.
 */
#include "widgets/board/card_modal.h"

#include "controller_bridge.h"
#include "providers/workspace_provider.h"
#include "theme/app_fonts.h"
#include "theme/theme_state.h"
#include "utils/error_text.h"
#include "utils/text.h"
#include "widgets/blocks/block_text_field.h"
#include "widgets/board/card_header.h"
#include "widgets/common/guarded.h"
#include "widgets/common/text_button.h"
#include "widgets/common/toast.h"
#include "widgets/editor/block_editor_widget.h"
#include "widgets/emoji_picker.h"
#include "widgets/note_layout.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int windowMarginX = 80;
constexpr int windowMarginY = 40;
constexpr int topBarHeight = 44;
constexpr int pageInsetX = 40;
constexpr int pageInsetTop = 24;
constexpr int pageFreeBottom = 80;

// The window's top bar: "닫기" at its right end over a thin line.
class CardTopBar final : public QWidget {
public:
    CardTopBar(const ThemeState &theme, QWidget *parent) : QWidget(parent), m_theme(theme)
    {
        setObjectName(QStringLiteral("cardModalTopBar"));
        setFixedHeight(topBarHeight);
        TextButton::Style style;
        style.font = TextRole::label;
        style.icon = Icon::close;
        style.iconSize = 16;
        style.iconGap = 4;
        style.paddingX = 8;
        style.height = 28;
        style.radius = 6;
        m_close = new TextButton(QStringLiteral("닫기"), style, theme, this);
        m_close->setObjectName(QStringLiteral("cardModalClose"));
        connect(&theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
    }

    QAbstractButton *closeButton() const { return m_close; }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // Twelve pixels from the right edge and centred in height: in a bar 720 wide, a button of
        // 60 by 28 lands at x = 648 and y = (44 - 28) / 2 = 8.
        m_close->move(width() - 12 - m_close->width(), (height() - m_close->height()) / 2);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The divider takes the bar's last pixel row, so it lies inside the fixed height.
        p.fillRect(0, height() - 1, width(), 1, m_theme.colors().panelDivider);
    }

private:
    const ThemeState &m_theme;
    QAbstractButton *m_close = nullptr;
};

} // namespace

CardModal::CardModal(ControllerBridge &bridge, const ThemeState &theme, std::string cardId,
                     QWidget *over)
    : ThemedDialog(over, theme), m_bridge(bridge), m_cardId(std::move(cardId))
{
    setObjectName(QStringLiteral("cardModal"));
    setShowsPage(true);
    setWindowMargins(windowMarginX, windowMarginY);
    setWindowTitle(QStringLiteral("카드"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *topBar = new CardTopBar(theme, this);
    column->addWidget(topBar);
    connect(topBar->closeButton(), &QAbstractButton::clicked, this, &QDialog::reject);

    m_page = new NoteLayout(theme, this);
    m_page->setObjectName(QStringLiteral("cardModalPage"));
    m_page->setFullWidth(true);
    m_page->setInsets(QMargins(pageInsetX, pageInsetTop, pageInsetX, 0), pageFreeBottom);
    m_header = new CardHeader(theme);
    m_page->setHeader(m_header);
    // The stretch gives the page all the height left under the fixed top bar.
    column->addWidget(m_page, 1);
    connect(m_header, &CardHeader::emojiClicked, this, &CardModal::_showEmojiPicker);
    connect(m_header, &CardHeader::titleEdited, this, [this](const kivora::TextSplice &change) {
        // Spelled this->theme() because a plain theme would name the constructor's parameter,
        // which the lambda does not capture.
        guarded(this, this->theme(),
                [&] { m_bridge.provider().updateBoardCardTitle(m_cardId, change); });
    });
    connect(&m_bridge, &ControllerBridge::changed, this, &CardModal::onChanged);
    // The title is never refilled while it is typed in; an undone or redone step is the one
    // change of it made elsewhere while the window is open.
    connect(&m_bridge, &ControllerBridge::stepShown, this, [this] {
        const std::optional<kivora::BlockModel> card = m_bridge.provider().block(m_cardId);
        // Equal text is left alone because setTitle() would move the caret to the end.
        if (card && m_header->titleField()->text() != toQString(card->text))
            m_header->setTitle(toQString(card->text));
    });

    // rebuild() has to come first, as it sets the m_contentPageId that the editor is made for. If
    // it fails, m_editor stays null and the window is about to close, so editor() can return null.
    if (rebuild()) {
        m_editor = new BlockEditorWidget(m_bridge, theme, m_contentPageId);
        m_page->setBody(m_editor);
    }
    setInitialFocus(m_header->titleField());
}

QSize CardModal::sizeHint() const
{
    // As tall as the window lets it be; the dialog keeps it inside the margins.
    return {frameWidth, QWIDGETSIZE_MAX};
}

void CardModal::onChanged(const kivora::WorkspaceChanges &changes)
{
    using Change = kivora::WorkspaceChanges;
    // Any change of pages counts, since the content page may be among those removed; a change of
    // blocks matters just when it touches this card.
    if (changes.has(Change::pages) ||
        (changes.has(Change::blocks) && changes.blockChanged(m_cardId)))
        rebuild();
}

bool CardModal::rebuild()
{
    const kivora::WorkspaceProvider &provider = m_bridge.provider();
    const std::optional<kivora::BlockModel> card = provider.block(m_cardId);
    // The first call finds m_contentPageId empty and accepts the card's linked page. From then on
    // the link must stay the same, because the editor was made for that page; a card linked to
    // another page counts as gone.
    const bool shown = card && card->linkedPageId &&
                       provider.store().pages.find(*card->linkedPageId) &&
                       (m_contentPageId.empty() || *card->linkedPageId == m_contentPageId);
    // Queued because this also runs inside the constructor and inside the bridge's change signal;
    // the dialog is rejected once control is back in the event loop. A call still waiting is
    // discarded if the dialog is destroyed first.
    if (!shown) {
        // Right after this re-sync: the window has nothing left to show.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return false;
    }
    m_contentPageId = *card->linkedPageId;
    m_header->setEmoji(toQString(card->emoji));
    _syncTitle(toQString(card->text));
    return true;
}

void CardModal::_syncTitle(const QString &title)
{
    // Filled once: later re-syncs (one per keystroke here) never touch what is being typed.
    if (m_syncedCardId == m_cardId)
        return;
    m_syncedCardId = m_cardId;
    m_header->setTitle(title);
}

void CardModal::_showEmojiPicker()
{
    // The choice is written to the provider alone; the header takes its emoji from the card in
    // rebuild().
    showEmojiPicker(this, theme(), [this](const QString &emoji) {
        m_bridge.provider().updateBoardCardEmoji(m_cardId, toStdString(emoji));
    });
}

void CardModal::keyPressEvent(QKeyEvent *event)
{
    // Noted before the base class handles the key, because the dialog may close within that call
    // and whoever reacts to the closing reads closedByKeyboard(). Escape with a modifier is not
    // recorded.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        m_closedByKeyboard = true;
    ThemedDialog::keyPressEvent(event);
}
