/*
 * Draws the strip by hand and lays a hidden child QLineEdit over the name for the length of an
 * edit. relayout() computes the boxes on each resize; paintEvent() and the field's geometry use
 * them. m_editing picks one of two states: mouse or key input enters the edit through
 * _startEditingName(), and the event filter on the field ends it through _saveName(), which writes
 * to the workspace provider and takes the stored name back into m_name.
 */
#include "widgets/sidebar/workspace_header.h"

#include "controller_bridge.h"
#include "providers/workspace_provider.h"
#include "theme/app_colors.h"
#include "theme/app_fonts.h"
#include "theme/icons.h"
#include "theme/palettes.h"
#include "theme/theme_state.h"
#include "utils/text.h"
#include "widgets/common/painted_button.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int outerMargin = 6;
constexpr int innerPadding = 8;
constexpr int logoSize = 26;
constexpr int logoRadius = 6;
constexpr int logoNameGap = 8;
constexpr int pencilSize = 13;
constexpr int pencilGap = 4;
constexpr int hoverRadius = 6;
constexpr int fieldHeight = 28;
constexpr int fieldRadius = 4;
constexpr int fieldTextInset = 4; // the field's text starts where the name did

} // namespace

WorkspaceHeader::WorkspaceHeader(ControllerBridge &bridge, const ThemeState &theme, QWidget *parent)
    : QWidget(parent), m_bridge(bridge), m_theme(theme)
{
    setObjectName(QStringLiteral("workspaceHeader"));
    setFixedHeight(headerHeight);
    // Tab reaches the header, but a click does not focus it; a click moves the focus to the field
    // instead, through _startEditingName().
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("작업 공간 이름"));

    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("workspaceNameField"));
    m_field->setFrame(false);
    m_field->setFont(textFont(TextRole::workspaceName));
    m_field->setTextMargins(0, 0, 0, 0);
    m_field->setCursor(Qt::IBeamCursor);
    m_field->hide();
    // The filter lets the header see the field's key presses and focus changes before the field
    // handles them.
    m_field->installEventFilter(this);

    applyFieldLook();
    // The field's palette holds copies of the colours, so it is rebuilt here. The painted parts
    // read the theme at each paint and need only the repaint.
    connect(&theme, &ThemeState::changed, this, [this] {
        applyFieldLook();
        update();
    });
}

void WorkspaceHeader::setName(const QString &name)
{
    // An equal name costs no repaint, so a caller may pass the name on every sync.
    if (name == m_name)
        return;
    m_name = name;
    update();
}

void WorkspaceHeader::applyFieldLook()
{
    const AppColors &colors = m_theme.colors();
    m_field->setPalette(
        fieldPalette(m_field->palette(), colors, colors.sidebarText, colors.hintText));
}

void WorkspaceHeader::resizeEvent(QResizeEvent *)
{
    relayout();
}

void WorkspaceHeader::relayout()
{
    m_hoverBox =
        QRect(outerMargin, outerMargin, width() - 2 * outerMargin, height() - 2 * outerMargin);
    const int left = outerMargin + innerPadding;
    m_logoBox = QRectF(left, (height() - logoSize) / 2.0, logoSize, logoSize);
    // At a width of 240 the logo starts at 14 and the name at 14 + 26 + 8 = 48. The name must end
    // by 240 - 6 - 8 - 4 - 13 = 209, which leaves it 161 and keeps room for the pencil.
    const int nameLeft = left + logoSize + logoNameGap;
    const int nameRight = width() - outerMargin - innerPadding - pencilGap - pencilSize;
    // Below a width of 79 the right limit falls left of the name's start, so the box is held at
    // zero width.
    m_nameBox = QRect(nameLeft, 0, std::max(0, nameRight - nameLeft), height());
    // The field also covers the pencil's place, since no pencil is painted during an edit: at 240
    // wide it runs from 44 to 234.
    m_fieldBox = QRect(nameLeft - fieldTextInset, (height() - fieldHeight) / 2,
                       width() - outerMargin - (nameLeft - fieldTextInset), fieldHeight);
    // A child is painted over its parent, so the field is kept 2 inside the box at top and bottom
    // and 4 at the sides. Otherwise it would cover the border that paintEvent() draws.
    m_field->setGeometry(m_fieldBox.adjusted(fieldTextInset, 2, -fieldTextInset, -2));
}

void WorkspaceHeader::paintLogo(QPainter &p) const
{
    QPainterPath square;
    square.addRoundedRect(m_logoBox, logoRadius, logoRadius);
    // Without the image (the tests carry none) the drawn logo stands in.
    if (const QPixmap &icon = appIconPixmap(); !icon.isNull()) {
        // The clip rounds the image's corners. It has to be undone before returning, or the name
        // and pencil painted next would be cut to the logo square.
        p.save();
        p.setClipPath(square);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(m_logoBox, icon, QRectF(icon.rect()));
        p.restore();
        return;
    }
    const AppColors &colors = m_theme.colors();
    QLinearGradient gradient(m_logoBox.topLeft(), m_logoBox.bottomRight());
    gradient.setColorAt(0, colors.logoGradientStart);
    gradient.setColorAt(1, colors.logoGradientEnd);
    p.fillPath(square, gradient);
    p.setPen(colors.onAccent);
    p.setFont(textFont(TextRole::headerLogoLetter));
    p.drawText(m_logoBox, Qt::AlignCenter, QStringLiteral("K"));
}

void WorkspaceHeader::paintEvent(QPaintEvent *)
{
    const AppColors &colors = m_theme.colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!m_editing && (m_hovered || m_keyboardFocus)) {
        QPainterPath hover;
        hover.addRoundedRect(QRectF(m_hoverBox), hoverRadius, hoverRadius);
        p.fillPath(hover, colors.sidebarHoverBg);
    }
    paintLogo(p);

    if (m_editing) {
        const bool focused = m_field->hasFocus();
        const qreal stroke = focused ? 1.5 : 1.0;
        // A pen is centred on its path, so the path moves in by half the stroke, 0.75 for the
        // focused 1.5, and the border stays within m_fieldBox.
        const QRectF box =
            QRectF(m_fieldBox).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
        QPainterPath field;
        field.addRoundedRect(box, fieldRadius, fieldRadius);
        p.fillPath(field, colors.nameFieldFill);
        p.setPen(QPen(focused ? colors.accent : colors.nameFieldBorder, stroke));
        p.drawPath(field);
        // The text is now the child's to draw; going on would paint the old name and pencil
        // beneath it.
        return;
    }

    const QFont font = textFont(TextRole::workspaceName);
    const QFontMetrics metrics(font);
    const QString shown = metrics.elidedText(m_name, Qt::ElideRight, m_nameBox.width());
    p.setFont(font);
    p.setPen(colors.sidebarText);
    p.drawText(m_nameBox, Qt::AlignLeft | Qt::AlignVCenter, shown);
    // The pencil follows the text as shown, not the box. A name 60 wide puts it at 48 + 60 + 4 =
    // 112, and one filling all 161 puts it at 213, ending at 226, the inner padding's edge in a
    // 240 wide header.
    const QRectF pencil(m_nameBox.left() + metrics.horizontalAdvance(shown) + pencilGap, 0,
                        pencilSize, height());
    paintIcon(p, Icon::edit, pencil, pencilSize, colors.sidebarSecondaryText);
}

void WorkspaceHeader::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    update();
}

void WorkspaceHeader::leaveEvent(QEvent *)
{
    m_hovered = false;
    update();
}

void WorkspaceHeader::focusInEvent(QFocusEvent *event)
{
    m_keyboardFocus = isKeyboardFocus(event);
    update();
}

void WorkspaceHeader::focusOutEvent(QFocusEvent *)
{
    m_keyboardFocus = false;
    update();
}

void WorkspaceHeader::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must fall inside the header, so dragging off before letting go cancels the
    // click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        _startEditingName();
}

void WorkspaceHeader::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_F2:
        _startEditingName();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

bool WorkspaceHeader::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field) {
        if (event->type() == QEvent::KeyPress) {
            // Taken here: the field lets Enter travel on to the header, which would start
            // editing again.
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                _saveName();
                return true;
            }
        } else if (event->type() == QEvent::FocusIn) {
            // The border's colour and stroke depend on the field's focus, and the header paints
            // them, so it must repaint when that focus changes.
            update();
        } else if (event->type() == QEvent::FocusOut) {
            update();
            // A pop-up over the field (its own context menu, an input method's candidate list)
            // or another window taking the keyboard is not the user leaving the field.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                _saveName();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void WorkspaceHeader::_startEditingName()
{
    // A second call during an edit would replace what has been typed with the stored name.
    if (m_editing)
        return;
    m_editing = true;
    m_field->setText(toQString(m_bridge.provider().store().workspaceName));
    m_field->show();
    // The field is shown first because Qt puts off focusing a hidden widget until it appears.
    m_field->setFocus(Qt::OtherFocusReason);
    m_field->selectAll();
    setCursor(Qt::ArrowCursor);
    update();
}

void WorkspaceHeader::_saveName()
{
    // Enter and a focus loss can both arrive for one edit; only the first saves.
    if (!m_editing)
        return;
    // Off first: hiding the field moves the focus away, and that loss must not save again.
    m_editing = false;
    const QString text = m_field->text();
    // After Enter the keyboard stays on the header rather than wandering to the next control.
    if (m_field->hasFocus())
        setFocus(Qt::OtherFocusReason);
    m_field->hide();
    setCursor(Qt::PointingHandCursor);
    kivora::WorkspaceProvider &provider = m_bridge.provider();
    provider.updateWorkspaceName(toStdString(text));
    // The controller has trimmed it already; show its result now rather than on the next turn.
    setName(toQString(provider.store().workspaceName));
    // setName() skips its repaint when the name is unchanged, yet the header must still switch
    // from the field back to the painted name.
    update();
}
