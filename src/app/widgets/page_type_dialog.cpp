#include "widgets/page_type_dialog.h"

#include "models/page_model.h"
#include "theme/icons.h"
#include "theme/theme_state.h"
#include "utils/emoji_cache.h"
#include "utils/text.h"
#include "widgets/painted_button.h"

#include <QDialog>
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

constexpr int dialogWidth = 320;
constexpr int dialogPadding = 24;
constexpr int optionPadding = 14;
constexpr int optionRadius = 10;
constexpr int emojiSize = 28;
constexpr int emojiGap = 12;
constexpr int chevronSize = 12;
constexpr int titleGap = 2;

// One kind to pick: emoji, title over description, chevron. The hover highlight fades in and out
// over 120 ms; keyboard focus shows the same highlight so Tab and Enter work as well as a click.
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
        setFixedWidth(dialogWidth);
        setFixedHeight(heightForWidth(dialogWidth));
        m_hover = new QVariantAnimation(this);
        m_hover->setDuration(120);
        connect(m_hover, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_highlight = value.toReal();
            update();
        });
    }

    int heightForWidth(int width) const override
    {
        const int textHeight = QFontMetrics(appFont(14, 600)).height() + titleGap +
                               descriptionRect(width).height();
        return 2 * optionPadding + std::max(textHeight, emojiSize + 8);
    }

protected:
    void enterEvent(QEnterEvent *) override { fadeTo(1); }
    void leaveEvent(QEvent *) override { fadeTo(hasFocus() ? 1 : 0); }
    // Only focus that the keyboard moved here shows; the dialog's first focus stays quiet.
    void focusInEvent(QFocusEvent *event) override
    {
        if (isKeyboardFocus(event))
            fadeTo(1);
    }
    void focusOutEvent(QFocusEvent *) override { fadeTo(underMouse() ? 1 : 0); }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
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
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(box, optionRadius, optionRadius);
        if (m_highlight > 0) {
            QColor background = colors.optionHoverBg;
            background.setAlphaF(background.alphaF() * float(m_highlight));
            p.fillPath(path, background);
        }
        p.setPen(QPen(mixColor(colors.optionBorder, colors.accent, m_highlight), 1));
        p.drawPath(path);

        const QRectF emojiBox(optionPadding, 0, emojiSize + 8, height());
        paintEmoji(p, toQString(kivora::defaultPageIcon(m_option.type).value), emojiBox,
                   emojiSize);

        const QFont titleFont = appFont(14, 600);
        const int titleHeight = QFontMetrics(titleFont).height();
        const QRect description = descriptionRect(width());
        const int textHeight = titleHeight + titleGap + description.height();
        const int top = (height() - textHeight) / 2;
        p.setFont(titleFont);
        p.setPen(colors.primaryText);
        p.drawText(QRect(textLeft(), top, description.width(), titleHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, m_option.title);
        p.setFont(appFont(12));
        p.setPen(colors.secondaryText);
        p.drawText(description.translated(textLeft(), top + titleHeight + titleGap),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_option.description);

        paintIcon(p, Icon::forwardChevron,
                  QRectF(width() - optionPadding - chevronSize, 0, chevronSize, height()),
                  chevronSize, colors.optionChevron);
    }

private:
    static int textLeft() { return optionPadding + emojiSize + 8 + emojiGap; }

    // The description wraps; its height decides the row's.
    QRect descriptionRect(int width) const
    {
        const int textWidth = width - textLeft() - emojiGap - chevronSize - optionPadding;
        return QFontMetrics(appFont(12)).boundingRect(QRect(0, 0, textWidth, 1000),
                                                      Qt::TextWordWrap, m_option.description);
    }

    void fadeTo(qreal target)
    {
        m_hover->stop();
        m_hover->setStartValue(m_highlight);
        m_hover->setEndValue(target);
        m_hover->start();
    }

    const PageTypeOption &m_option;
    const ThemeState &m_theme;
    std::function<void()> m_onPicked;
    QVariantAnimation *m_hover = nullptr;
    qreal m_highlight = 0;
};

} // namespace

void showPageTypeDialog(QWidget *from, const ThemeState &theme,
                        std::function<void(kivora::PageType)> onChosen)
{
    auto *dialog = new QDialog(from ? from->window() : nullptr);
    dialog->setObjectName(QStringLiteral("pageTypeDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("페이지 유형 선택"));
    dialog->setModal(true);
    QPalette palette = dialog->palette();
    palette.setColor(QPalette::Window, theme.colors().dialogBackground);
    dialog->setPalette(palette);
    dialog->setAutoFillBackground(true);

    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(dialogPadding, dialogPadding, dialogPadding, dialogPadding);
    layout->setSpacing(8);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto *title = new QLabel(QStringLiteral("페이지 유형 선택"), dialog);
    title->setObjectName(QStringLiteral("pageTypeDialogTitle"));
    title->setFont(appFont(16, 600));
    QPalette titlePalette = title->palette();
    titlePalette.setColor(QPalette::WindowText, theme.colors().primaryText);
    title->setPalette(titlePalette);
    layout->addWidget(title);
    layout->addSpacing(8);

    const auto &options = pageTypeOptions();
    for (std::size_t i = 0; i < options.size(); ++i) {
        // done() gives the option's place plus one: zero stays "dismissed".
        auto *row = new TypeOptionRow(options[i], theme,
                                      [dialog, i] { dialog->done(int(i) + 1); }, dialog);
        layout->addWidget(row);
    }

    QPointer<QWidget> caller(from);
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [caller, onChosen = std::move(onChosen)](int result) {
                         if (result <= 0 || !caller || !caller->isVisible())
                             return;
                         onChosen(pageTypeOptions()[std::size_t(result - 1)].type);
                     });
    dialog->open();
}
