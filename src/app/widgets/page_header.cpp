#include "widgets/page_header.h"

#include "theme/palettes.h"
#include "theme/theme_state.h"
#include "utils/emoji_cache.h"
#include "widgets/common/painted_button.h"
#include "widgets/page_title_field.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr int emojiSize = 52;
constexpr int iconBoxWidth = 64;
constexpr int iconBoxHeight = 64;
constexpr int iconRadius = 8;
constexpr int iconGap = 8;

// The big emoji. It highlights under the pointer and answers Enter and Space once tabbed to.
class PageIconButton final : public PaintedButton {
public:
    PageIconButton(const ThemeState &theme, QWidget *parent) : PaintedButton(theme, parent)
    {
        setObjectName(QStringLiteral("pageIconButton"));
        setFixedSize(iconBoxWidth, iconBoxHeight);
        setFocusPolicy(Qt::TabFocus);
    }

    void setEmoji(const QString &emoji)
    {
        if (emoji == m_emoji)
            return;
        m_emoji = emoji;
        setAccessibleName(emoji);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppColors &colors = theme().colors();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse() || showsFocusRing()) {
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()), iconRadius, iconRadius);
            p.fillPath(path, colors.buttonHoverBg);
        }
        paintEmoji(p, m_emoji, rect(), emojiSize);
    }

private:
    QString m_emoji;
};

} // namespace

PageHeader::PageHeader(const ThemeState &theme, QWidget *parent) : QWidget(parent), m_theme(theme)
{
    setObjectName(QStringLiteral("pageHeader"));

    m_icon = new PageIconButton(theme, this);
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

void PageHeader::setIcon(const QString &emoji)
{
    static_cast<PageIconButton *>(m_icon)->setEmoji(emoji);
    const bool shown = !emoji.isEmpty();
    if (shown == m_icon->isVisibleTo(this))
        return;
    m_icon->setVisible(shown);
    m_iconGap->changeSize(0, shown ? iconGap : 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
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
