#include "widgets/design/design_fields.h"

#include "design/property_values.h"
#include "theme/app_fonts.h"
#include "theme/theme_state.h"
#include "widgets/common/composing_line_edit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int fieldHeight = 30;
constexpr int fieldPaddingX = 8;
constexpr qreal fieldRadius = 6;
constexpr int swatchSide = 18;
constexpr int swatchGap = 6;
constexpr qreal markedFrame = 2;
constexpr qreal crossWidth = 1.5;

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
    if (shown == m_shown && m_edit->hasFocus())
        return;
    m_shown = shown;
    if (m_edit->text() != shown)
        m_edit->setText(shown);
}

void DesignNumberField::submit()
{
    if (m_edit->shownText() != m_edit->text())
        return;
    const std::optional<double> value = kivora::parsePropertyNumber(m_edit->text().toStdString());
    if (value && onSubmit)
        onSubmit(*value);
}

void DesignNumberField::paintEvent(QPaintEvent *)
{
    const AppColors &colors = m_theme.colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), fieldRadius, fieldRadius);
    p.fillPath(frame, colors.designFieldBg);
    p.strokePath(frame, QPen(m_edit->hasFocus() ? colors.accent : colors.designFieldBorder, 1));
}

const std::vector<std::uint32_t> &DesignSwatchGrid::swatches()
{
    static const std::vector<std::uint32_t> colours{
        0x00FFFFFF, 0xFFFFFFFF, 0xFF1A1A1A, 0xFF2F80ED, 0xFF56CCF2, 0xFF27AE60,
        0xFFEB5757, 0xFFF2994A, 0xFF9B51E0, 0xFFF2C94C, 0xFF6FCF97, 0xFF2D9CDB,
        0xFFE3ECFB, 0xFFE3F5E1, 0xFFFFF3E0, 0xFFFCE4EC,
    };
    return colours;
}

DesignSwatchGrid::DesignSwatchGrid(const ThemeState &theme, QWidget *parent)
    : QWidget(parent), m_theme(theme)
{
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(&theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
}

int DesignSwatchGrid::columns(int width) const
{
    return std::max(1, (width + swatchGap) / (swatchSide + swatchGap));
}

int DesignSwatchGrid::heightForWidth(int width) const
{
    const int perRow = columns(width);
    const int rows = (int(swatches().size()) + perRow - 1) / perRow;
    return rows * swatchSide + (rows - 1) * swatchGap + 2;
}

QSize DesignSwatchGrid::sizeHint() const
{
    const int width = 8 * swatchSide + 7 * swatchGap;
    return {width, heightForWidth(width)};
}

QRect DesignSwatchGrid::swatchRect(std::size_t index) const
{
    const int perRow = columns(width());
    const int col = int(index) % perRow;
    const int row = int(index) / perRow;
    return {1 + col * (swatchSide + swatchGap), 1 + row * (swatchSide + swatchGap), swatchSide,
            swatchSide};
}

void DesignSwatchGrid::setCurrent(std::uint32_t argb)
{
    if (argb == m_current)
        return;
    m_current = argb;
    update();
}

void DesignSwatchGrid::paintEvent(QPaintEvent *)
{
    const AppColors &colors = m_theme.colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto &all = swatches();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const QRectF box = swatchRect(i);
        const QColor colour = QColor::fromRgba(all[i]);
        if (colour.alpha() == 0) {
            p.fillRect(box, colors.designSwatchNoneBg);
            p.setPen(QPen(colors.designSwatchNoneCross, crossWidth, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(box.topLeft() + QPointF(1, 1), box.bottomRight() - QPointF(1, 1));
        } else {
            p.fillRect(box, colour);
        }
        const bool marked = all[i] == m_current;
        if (marked) {
            p.setPen(QPen(colors.accent, markedFrame));
            p.setBrush(Qt::NoBrush);
            p.drawRect(box.adjusted(0, 0, 0, 0));
        } else {
            p.setPen(QPen(colors.designSwatchBorder, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
        }
        if (hasFocus() && i == m_keyIndex) {
            p.setPen(QPen(colors.accent, 1, Qt::DotLine));
            p.drawRect(box.adjusted(-3, -3, 3, 3));
        }
    }
}

void DesignSwatchGrid::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const auto &all = swatches();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (swatchRect(i).contains(event->position().toPoint())) {
            m_keyIndex = i;
            if (onChosen)
                onChosen(all[i]);
            return;
        }
    }
}

void DesignSwatchGrid::keyPressEvent(QKeyEvent *event)
{
    const std::size_t count = swatches().size();
    const std::size_t perRow = std::size_t(columns(width()));
    switch (event->key()) {
    case Qt::Key_Left:
        m_keyIndex = (m_keyIndex + count - 1) % count;
        break;
    case Qt::Key_Right:
        m_keyIndex = (m_keyIndex + 1) % count;
        break;
    case Qt::Key_Up:
        m_keyIndex = m_keyIndex >= perRow ? m_keyIndex - perRow : m_keyIndex;
        break;
    case Qt::Key_Down:
        m_keyIndex = m_keyIndex + perRow < count ? m_keyIndex + perRow : m_keyIndex;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (onChosen)
            onChosen(swatches()[m_keyIndex]);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    update();
}
