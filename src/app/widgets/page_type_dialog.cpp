/*
 * Asks for one of four page types in a dialog and hands the choice to a callback. One static table
 * feeds everything: each entry becomes a painted row, and the row's position travels through the
 * dialog's result code back to the entry's type. A row picks itself on a left click, Enter or
 * Space by calling its callback, which closes the dialog; the finished handler then decides
 * whether the choice still counts. Row sizes and painting share the same geometry helpers, so a
 * changed margin has to fit both.
 */
#include "widgets/page_type_dialog.h"

#include "models/page_model.h"
#include "theme/app_fonts.h"
#include "theme/emoji_cache.h"
#include "theme/icons.h"
#include "theme/theme_state.h"
#include "utils/text.h"
#include "widgets/common/painted_button.h"
#include "widgets/common/themed_dialog.h"
#include "widgets/common/themed_label.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <array>

namespace {

using kivora::PageType;

struct PageTypeOption {
    PageType type;
    const char *objectName;
    QString title;
    QString description;
};

// Built on the first call and kept for the whole run, so rows may hold references into it. The
// order here is the order on screen and also the meaning of the dialog's result codes.
const std::array<PageTypeOption, 4> &pageTypeOptions()
{
    static const std::array<PageTypeOption, 4> options{{
        {PageType::note, "pageTypeOption_note", QStringLiteral("일반 페이지"),
         QStringLiteral("텍스트, 이미지 등 블록을 사용하는 기본 페이지")},
        {PageType::board, "pageTypeOption_board", QStringLiteral("보드"),
         QStringLiteral("칸반 보드 형식으로 카드를 관리하는 페이지")},
        {PageType::erd, "pageTypeOption_erd", QStringLiteral("ERD"),
         QStringLiteral("엔티티-관계 다이어그램으로 DB 스키마를 설계하는 페이지")},
        {PageType::design, "pageTypeOption_design", QStringLiteral("디자인"),
         QStringLiteral("도형·텍스트·선을 자유롭게 배치하는 디자인 캔버스")},
    }};
    return options;
}

constexpr int optionWidth = 320;
constexpr int dialogPadding = 24;
constexpr int optionPadding = 14;
constexpr int optionRadius = 10;
constexpr int emojiSize = 28;
constexpr int emojiGap = 12;
constexpr int chevronSize = 12;
constexpr int titleGap = 2;
constexpr int optionGap = 8;
constexpr int titleToOptions = 16;
// The keyboard's ring stands outside the option's outline, clear of it, so it reads as its own
// mark and not as the hover's accent outline.
constexpr qreal ringWidth = 2;
constexpr qreal ringGap = 2;
constexpr int ringRoom = optionGap / 2; // around the option's box, inside the row

// One kind to pick: emoji, title over description, chevron. The pointer's highlight (accent
// outline and a fill) fades in and out over 120 ms; the keyboard's focus wears a ring of its
// own around the option, so the focused and the hovered option can never be mistaken for one
// another.
class TypeOptionRow final : public QWidget {
public:
    TypeOptionRow(const PageTypeOption &option, const ThemeState &theme,
                  std::function<void()> onPicked, QWidget *parent)
        : QWidget(parent), m_option(option), m_theme(theme), m_onPicked(std::move(onPicked))
    {
        setObjectName(QString::fromLatin1(option.objectName));
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(option.title);
        setAccessibleDescription(option.description);
        // The outline stays 320 wide; the 4 of ring room on each side makes the row 328.
        setFixedWidth(optionWidth + 2 * ringRoom);
        // Needs the fixed width set just before, since the description wraps to width().
        setFixedHeight(heightForWidth(width()));
        m_hover = new QVariantAnimation(this);
        m_hover->setDuration(120);
        connect(m_hover, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_hoverLevel = value.toReal();
            update();
        });
        // Colours are read from the theme at paint time, so a repaint is enough to follow a
        // change.
        connect(&theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
    }

    int heightForWidth(int width) const override
    {
        // The taller of the text block and the 36 high emoji area decides. With a text block of
        // 54, the row is 2 * (4 + 14) + 54 = 90; it never gets lower than 72.
        const int textHeight = QFontMetrics(textFont(TextRole::optionTitle)).height() + titleGap +
                               descriptionRect(width).height();
        return 2 * (ringRoom + optionPadding) + std::max(textHeight, emojiSize + 8);
    }

protected:
    void enterEvent(QEnterEvent *) override { fadeTo(1); }
    void leaveEvent(QEvent *) override { fadeTo(0); }
    // Only focus that the keyboard moved here shows its ring; the dialog's first focus stays
    // quiet.
    void focusInEvent(QFocusEvent *event) override
    {
        m_keyboardFocus = isKeyboardFocus(event);
        update();
    }
    void focusOutEvent(QFocusEvent *) override
    {
        m_keyboardFocus = false;
        update();
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Pressing on the row and letting go outside it picks nothing. The test covers the whole
        // row, ring room included, so the gaps between options can be clicked too.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onPicked();
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            m_onPicked();
            return;
        // Arrows walk the focus chain as Tab and Shift+Tab do, which follows the order the rows
        // were created in.
        case Qt::Key_Down:
            focusNextChild();
            return;
        case Qt::Key_Up:
            focusPreviousChild();
            return;
        default:
            QWidget::keyPressEvent(event);
        }
    }

    void paintEvent(QPaintEvent *) override
    {
        const AppColors &colors = m_theme.colors();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = optionBox();
        QPainterPath path;
        // Half a pixel inwards puts the 1 wide outline on pixel centres, so antialiasing does not
        // smear it over two pixels.
        path.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), optionRadius, optionRadius);
        if (m_hoverLevel > 0) {
            QColor background = colors.optionHoverBg;
            // Scales the theme colour's own alpha, so a translucent fill keeps its strength at the
            // end of the fade.
            background.setAlphaF(background.alphaF() * float(m_hoverLevel));
            p.fillPath(path, background);
        }
        p.setPen(QPen(mixColor(colors.optionBorder, colors.accent, m_hoverLevel), 1));
        p.drawPath(path);
        if (hasFocus() && m_keyboardFocus) {
            // The ring's centre line lies 2 + 1 = 3 outside the box, so its stroke covers 2 to 4
            // and just fits ringRoom. A wider ring or gap would be cut off at the row's edge. The
            // corner radius grows by the same 3 to stay parallel to the outline.
            const qreal out = ringGap + ringWidth / 2;
            p.setPen(QPen(colors.accent, ringWidth));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(box.adjusted(-out, -out, out, out), optionRadius + out,
                              optionRadius + out);
        }

        const QRectF emojiBox(box.left() + optionPadding, box.top(), emojiSize + 8, box.height());
        paintEmoji(p, toQString(kivora::defaultPageIcon(m_option.type).value), emojiBox, emojiSize);

        const QFont titleFont = textFont(TextRole::optionTitle);
        const int titleHeight = QFontMetrics(titleFont).height();
        const QRect description = descriptionRect(width());
        const int textHeight = titleHeight + titleGap + description.height();
        const int top = (height() - textHeight) / 2;
        p.setFont(titleFont);
        p.setPen(colors.primaryText);
        p.drawText(QRect(textLeft(), top, description.width(), titleHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, m_option.title);
        p.setFont(textFont(TextRole::bodySmall));
        p.setPen(colors.secondaryText);
        p.drawText(description.translated(textLeft(), top + titleHeight + titleGap),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_option.description);

        paintIcon(
            p, Icon::forwardChevron,
            QRectF(box.right() - optionPadding - chevronSize, box.top(), chevronSize, box.height()),
            chevronSize, colors.optionChevron);
    }

private:
    QRectF optionBox() const
    {
        return QRectF(rect()).adjusted(ringRoom, ringRoom, -ringRoom, -ringRoom);
    }
    // From the row's left edge: 4 + 14 + 28 + 8 + 12 = 66.
    static int textLeft() { return ringRoom + optionPadding + emojiSize + 8 + emojiGap; }

    // The description wraps; its height decides the row's.
    QRect descriptionRect(int width) const
    {
        // A row 328 wide leaves 328 - 66 - 12 - 12 - 14 - 4 = 220 for the text.
        const int textWidth =
            width - textLeft() - emojiGap - chevronSize - optionPadding - ringRoom;
        // The 1000 is only room to wrap in; the result is the space the text really takes,
        // starting near the origin, so painting has to translate it.
        return QFontMetrics(textFont(TextRole::bodySmall))
            .boundingRect(QRect(0, 0, textWidth, 1000), Qt::TextWordWrap, m_option.description);
    }

    void fadeTo(qreal target)
    {
        // Starts from the current level, so a pointer that leaves halfway through the fade
        // reverses it without a jump.
        m_hover->stop();
        m_hover->setStartValue(m_hoverLevel);
        m_hover->setEndValue(target);
        m_hover->start();
    }

    const PageTypeOption &m_option;
    const ThemeState &m_theme;
    std::function<void()> m_onPicked;
    QVariantAnimation *m_hover = nullptr;
    qreal m_hoverLevel = 0;
    bool m_keyboardFocus = false;
};

} // namespace

void showPageTypeDialog(QWidget *from, const ThemeState &theme,
                        std::function<void(kivora::PageType)> onChosen)
{
    // Without a caller no dialog opens and onChosen is never called.
    if (!from)
        return;
    auto *dialog = new ThemedDialog(from, theme);
    dialog->setObjectName(QStringLiteral("pageTypeDialog"));

    // The options' rows carry the room of their focus rings around their boxes, which makes the
    // gap between two options; the margins leave the same 24 all round.
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(dialogPadding - ringRoom, dialogPadding, dialogPadding - ringRoom,
                               dialogPadding - ringRoom);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    QLabel *title = dialog->makeTitle(QStringLiteral("페이지 유형 선택"));
    title->setObjectName(QStringLiteral("pageTypeDialogTitle"));
    // Lines the title up with the option outlines, which stand ringRoom inside their rows.
    title->setContentsMargins(ringRoom, 0, 0, 0);
    layout->addWidget(title);
    // The first row's own ring room supplies the remaining 4 of the 16.
    layout->addSpacing(titleToOptions - ringRoom);

    const auto &options = pageTypeOptions();
    for (std::size_t i = 0; i < options.size(); ++i) {
        // done() gives the option's place plus one: zero stays "dismissed".
        auto *row = new TypeOptionRow(
            options[i], theme, [dialog, i] { dialog->done(int(i) + 1); }, dialog);
        layout->addWidget(row);
    }

    QPointer<QWidget> caller(from);
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [caller, onChosen = std::move(onChosen)](int result) {
                         // A dismissed dialog gives 0. The caller may also have been destroyed or
                         // hidden while the dialog was open; the guarded pointer is then null or
                         // the widget not visible, and the choice is dropped.
                         if (result <= 0 || !caller || !caller->isVisible())
                             return;
                         // Undoes the plus one: result 3 reads entry 2, the ERD page.
                         onChosen(pageTypeOptions()[std::size_t(result - 1)].type);
                     });
    // Returns at once, so the choice arrives later through finished; that is why the handler owns
    // onChosen and captures nothing by reference.
    dialog->open();
}
