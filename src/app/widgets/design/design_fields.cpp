/*
 * Puts a label and a frameless line edit in one row and paints the frame around both of them.
 * Numbers come in through setValue, which writes them as display text, and go out through submit,
 * which Enter triggers and which hands the parsed number to onSubmit. The last text setValue wrote
 * is kept, so that a refill with the same number can be told from a new one.
 */
#include "widgets/design/design_fields.h"

#include "design/property_values.h"
#include "theme/app_fonts.h"
#include "theme/theme_state.h"
#include "widgets/common/composing_line_edit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int fieldHeight = 30;
constexpr int fieldPaddingX = 8;
constexpr qreal fieldRadius = 6;

} // namespace

DesignNumberField::DesignNumberField(const QString &label, const ThemeState &theme, QWidget *parent)
    : QWidget(parent), m_theme(theme)
{
    setFixedHeight(fieldHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(fieldPaddingX, 0, fieldPaddingX / 2, 0);
    row->setSpacing(6);
    m_label = new QLabel(label, this);
    m_label->setFont(textFont(TextRole::designPropertyLabel));
    m_label->setForegroundRole(QPalette::PlaceholderText);
    row->addWidget(m_label);
    m_edit = new ComposingLineEdit(this);
    m_edit->setFrame(false);
    m_edit->setFont(textFont(TextRole::designField));
    m_edit->setAccessibleName(label);
    m_edit->setStyleSheet(QStringLiteral("background: transparent;"));
    row->addWidget(m_edit, 1);
    connect(m_edit, &QLineEdit::returnPressed, this, &DesignNumberField::submit);
    connect(&theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
}

void DesignNumberField::setValue(double value)
{
    const QString shown = QString::fromStdString(kivora::formatForDisplay(value));
    // Compared with the last number written here, not with what the edit holds: with 12 shown and
    // 15 half typed, setValue(12) keeps the typing and setValue(13) replaces it.
    if (shown == m_shown && m_edit->hasFocus())
        return;
    m_shown = shown;
    // Setting even an equal text would move the cursor to the end and clear the undo history.
    if (m_edit->text() != shown)
        m_edit->setText(shown);
}

void DesignNumberField::submit()
{
    if (m_edit->shownText() != m_edit->text())
        return;
    const std::optional<double> value = kivora::parsePropertyNumber(m_edit->text().toStdString());
    // An unset onSubmit is allowed; calling an empty std::function would throw.
    if (value && onSubmit)
        onSubmit(*value);
}

void DesignNumberField::paintEvent(QPaintEvent *)
{
    const AppColors &colors = m_theme.colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    // Inset by half a pixel, as the 1 wide pen is centred on the path and would otherwise be cut
    // at the widget's edge.
    frame.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), fieldRadius, fieldRadius);
    p.fillPath(frame, colors.designFieldBg);
    p.strokePath(frame, QPen(m_edit->hasFocus() ? colors.accent : colors.designFieldBorder, 1));
}
