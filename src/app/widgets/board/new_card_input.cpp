/*
 * Puts a frameless line edit inside a rounded frame that the widget paints itself, with two
 * buttons in a row below. The field and the buttons only raise signals: the text is neither read
 * nor cleared here, so whoever listens does that through field(). Frame colours are read from the
 * theme at each paint, while the field gets its own through applyPalette(), which runs once at
 * construction and again on each theme change. The theme is held by reference and must outlive the
 * widget.
 */
#include "widgets/board/new_card_input.h"

#include "board/board_layout.h"
#include "theme/app_fonts.h"
#include "theme/palettes.h"
#include "theme/theme_state.h"
#include "widgets/common/text_button.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>

using namespace kivora::board;

namespace {

constexpr int fieldRadius = 6;
constexpr int fieldTextInset = 8;
constexpr int buttonGap = 6;

TextButton::Style buttonStyle(bool filled)
{
    TextButton::Style style;
    style.font = TextRole::label;
    // A pointer to member names the palette entry and not a colour value, so the style holds
    // nothing that a theme change would make stale.
    style.color = filled ? &AppColors::onAccent : &AppColors::secondaryText;
    style.filled = filled;
    style.paddingX = 12;
    style.height = newCardButtonHeight;
    style.radius = 6;
    return style;
}

} // namespace

NewCardInput::NewCardInput(const ThemeState &theme, QWidget *parent)
    : QWidget(parent), m_theme(theme)
{
    setObjectName(QStringLiteral("newCardInput"));
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("newCardField"));
    m_field->setFrame(false);
    m_field->setFont(textFont(TextRole::label));
    m_field->setPlaceholderText(QStringLiteral("카드 제목..."));
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    // The focus border belongs to this widget and not to the field, so the field's focus events
    // have to be watched from here.
    m_field->installEventFilter(this);

    m_add = new TextButton(QStringLiteral("추가"), buttonStyle(true), theme, this);
    m_add->setObjectName(QStringLiteral("newCardAdd"));
    m_cancel = new TextButton(QStringLiteral("취소"), buttonStyle(false), theme, this);
    m_cancel->setObjectName(QStringLiteral("newCardCancel"));

    connect(m_field, &QLineEdit::returnPressed, this, &NewCardInput::submitted);
    connect(m_add, &QAbstractButton::clicked, this, &NewCardInput::submitted);
    connect(m_cancel, &QAbstractButton::clicked, this, &NewCardInput::cancelled);
    connect(&theme, &ThemeState::changed, this, &NewCardInput::applyPalette);
    applyPalette();
    setFixedHeight(newCardFieldHeight + newCardButtonsGap + newCardButtonHeight);
}

void NewCardInput::resizeEvent(QResizeEvent *)
{
    // One pixel stays free above and below so that the field does not cover the border. At a width
    // of 200 the field starts at 8 and is 184 wide.
    m_field->setGeometry(fieldTextInset, 1, width() - 2 * fieldTextInset, newCardFieldHeight - 2);
    const int buttonsTop = newCardFieldHeight + newCardButtonsGap;
    m_add->move(0, buttonsTop);
    m_cancel->move(m_add->width() + buttonGap, buttonsTop);
}

bool NewCardInput::eventFilter(QObject *watched, QEvent *event)
{
    // The frame takes the accent while the field has the keyboard.
    if (watched == m_field &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update(0, 0, width(), newCardFieldHeight);
    return QWidget::eventFilter(watched, event);
}

void NewCardInput::paintEvent(QPaintEvent *)
{
    const AppColors &colors = m_theme.colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel offset centres the one-pixel pen on whole pixels: at a width of 200 the
    // outline runs from 0.5 to 199.5 and stays sharp.
    const QRectF frame(0.5, 0.5, width() - 1, newCardFieldHeight - 1);
    p.setBrush(colors.boardCardBg);
    p.setPen(QPen(m_field->hasFocus() ? colors.accent : colors.boardInputBorder, 1));
    p.drawRoundedRect(frame, fieldRadius, fieldRadius);
}

void NewCardInput::applyPalette()
{
    const AppColors &colors = m_theme.colors();
    QPalette palette = themedPalette(m_field->palette(), colors, colors.boardCardBg);
    palette.setColor(QPalette::Base, colors.boardCardBg);
    m_field->setPalette(palette);
    update();
}
