/*
 * Stacks the icon button, a gap, the title field and a second gap in one column, and passes clicks
 * and title edits on as its own signals. The two gaps are spacers that start at zero height and
 * are resized later by setIcon() and setSpaceBelowTitle(). Colours for the title are set once at
 * construction and again on each theme change.
 */
#include "widgets/page_header.h"

#include "theme/emoji_cache.h"
#include "theme/palettes.h"
#include "theme/theme_state.h"
#include "widgets/common/emoji_button.h"
#include "widgets/common/painted_button.h"
#include "widgets/page_title_field.h"

#include <QVBoxLayout>

namespace {

constexpr int iconGap = 8;

} // namespace

PageHeader::PageHeader(const ThemeState &theme, QWidget *parent) : QWidget(parent), m_theme(theme)
{
    setObjectName(QStringLiteral("pageHeader"));

    // Only Tab reaches it: a click on the page must not take the keyboard from the title.
    m_icon = new EmojiButton(EmojiButton::FocusMark::light, theme, this);
    m_icon->setObjectName(QStringLiteral("pageIconButton"));
    m_icon->setFocusPolicy(Qt::TabFocus);
    m_icon->hide();

    m_title = new PageTitleField(this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_icon, 0, Qt::AlignLeft);
    m_iconGap = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    column->addItem(m_iconGap);
    column->addWidget(m_title);
    m_belowTitle = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    column->addItem(m_belowTitle);

    applyPalette();
    connect(&m_theme, &ThemeState::changed, this, &PageHeader::applyPalette);
    connect(m_icon, &QAbstractButton::clicked, this, &PageHeader::iconClicked);
    // The user's edits (IME commits too), never the refill that setTitle() makes.
    connect(m_title, &PageTitleField::textEdited, this, &PageHeader::titleEdited);
}

QAbstractButton *PageHeader::iconButton() const
{
    return m_icon;
}

void PageHeader::setIcon(const QString &emoji)
{
    m_icon->setEmoji(emoji);
    const bool shown = !emoji.isEmpty();
    // The emoji is already set by now, so swapping one icon for another can stop here.
    // isVisibleTo() leaves the header's own visibility out of the test, so this also works while
    // the header is hidden.
    if (shown == m_icon->isVisibleTo(this))
        return;
    m_icon->setVisible(shown);
    m_iconGap->changeSize(0, shown ? iconGap : 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    // Resizing a spacer does not tell the layout; without this call it would keep using the old
    // gap.
    layout()->invalidate();
}

void PageHeader::setTitle(std::string_view title)
{
    m_title->setText(title);
}

void PageHeader::setSpaceBelowTitle(int space)
{
    m_belowTitle->changeSize(0, space, QSizePolicy::Minimum, QSizePolicy::Fixed);
    layout()->invalidate();
}

void PageHeader::applyPalette()
{
    const AppColors &colors = m_theme.colors();
    m_title->setPalette(
        fieldPalette(m_title->palette(), colors, colors.primaryText, colors.titleHint));
}
