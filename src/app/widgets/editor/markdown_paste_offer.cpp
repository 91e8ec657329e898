/*
 * Shows two buttons under a text field and reports which was chosen, while the keyboard normally
 * stays in the field. An event filter on that field catches plain Tab, which moves the focus to
 * the convert button, and Escape, which keeps the text. Both ways of keeping by key, and the keep
 * button, end in keep(), which returns the focus before it signals; converting only emits its
 * signal.
 */
#include "widgets/editor/markdown_paste_offer.h"

#include "theme/theme_state.h"
#include "widgets/common/panel_paint.h"
#include "widgets/common/text_button.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QTextEdit>

namespace {

constexpr int padding = 4;
constexpr int radius = 8;

TextButton::Style choiceStyle(bool accent)
{
    TextButton::Style style;
    style.font = TextRole::label;
    style.color = accent ? &AppColors::accent : &AppColors::secondaryText;
    style.paddingX = 10;
    style.height = 28;
    style.radius = 6;
    return style;
}

} // namespace

MarkdownPasteOffer::MarkdownPasteOffer(const ThemeState &theme, QTextEdit *field, QWidget *parent)
    : QWidget(parent), m_theme(theme), m_field(field)
{
    setObjectName(QStringLiteral("markdownPasteOffer"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(padding, padding, padding, padding);
    row->setSpacing(2);
    m_convert = new TextButton(QStringLiteral("Markdown으로 변환"), choiceStyle(true), theme, this);
    m_convert->setObjectName(QStringLiteral("markdownPasteConvert"));
    m_keep = new TextButton(QStringLiteral("그대로 두기"), choiceStyle(false), theme, this);
    m_keep->setObjectName(QStringLiteral("markdownPasteKeep"));
    row->addWidget(m_convert);
    row->addWidget(m_keep);
    // No parent layout sizes this widget here, so it takes the size its two buttons need.
    resize(sizeHint());

    connect(m_convert, &QAbstractButton::clicked, this, &MarkdownPasteOffer::convertChosen);
    connect(m_keep, &QAbstractButton::clicked, this, &MarkdownPasteOffer::keep);
    connect(&theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
    // Tab and Escape are the field's keys while the choice is shown; every other key types.
    if (field)
        field->installEventFilter(this);
}

void MarkdownPasteOffer::keep()
{
    // The field may have been destroyed while the choice was shown; the signal goes out either
    // way.
    if (m_field)
        m_field->setFocus(Qt::OtherFocusReason);
    emit keepChosen();
}

bool MarkdownPasteOffer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Tab with a modifier is left to the field.
        if (key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_Tab) {
            m_convert->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            keep();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool MarkdownPasteOffer::focusNextPrevChild(bool)
{
    // Two buttons: either way goes to the other one, never out of the choice.
    (m_convert->hasFocus() ? m_keep : m_convert)->setFocus(Qt::TabFocusReason);
    return true;
}

void MarkdownPasteOffer::keyPressEvent(QKeyEvent *event)
{
    // Keys the focused button leaves unhandled arrive here from it. The event is accepted first,
    // so nothing is left to do once keep() has signalled.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        keep();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MarkdownPasteOffer::paintEvent(QPaintEvent *)
{
    const AppColors &colors = m_theme.colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintPanel(p, QRectF(rect()), radius, colors.menuBackground, colors.menuBorder);
}
