#include "widgets/common/themed_dialog.h"

#include "theme/app_fonts.h"
#include "theme/palettes.h"
#include "theme/theme_state.h"
#include "widgets/common/composing_field.h"
#include "widgets/common/overlay_layer.h"
#include "widgets/common/panel_paint.h"
#include "widgets/common/themed_label.h"

#include <QAccessible>
#include <QPainter>
#include <QStyle>

namespace {

constexpr SoftShadow dialogShadow{8, 24};

} // namespace

ThemedDialog::ThemedDialog(QWidget *over, const ThemeState &theme)
    : QDialog(new OverlayLayer(over->window(), theme, OverlayLayer::Kind::modal)), m_theme(theme)
{
    m_layer = static_cast<OverlayLayer *>(parentWidget());
    m_layer->setObjectName(QStringLiteral("dialogBarrier"));
    // A child of the layer, not a window: no frame of the desktop's, nothing of the desktop's
    // placement, and no quitting when it is the last thing closed.
    setWindowFlags(Qt::Widget);
    setAttribute(Qt::WA_QuitOnClose, false);
    // The outline is the frame's; what the dialog holds stays inside it.
    setContentsMargins(1, 1, 1, 1);
    m_layer->setContent(this, {cornerRadius, &AppColors::dialogShadow, dialogShadow, true},
                        [this](const QRect &window) { return placeIn(window); });
    connect(m_layer, &OverlayLayer::outsideClicked, this, &QDialog::reject);
    connect(&theme, &ThemeState::changed, this, &ThemedDialog::applyPalette);
    applyPalette();
}

ThemedLabel *ThemedDialog::makeTitle(const QString &text)
{
    setWindowTitle(text);
    return new ThemedLabel(text, textFont(TextRole::titleLarge), &AppColors::primaryText, m_theme,
                           this);
}

void ThemedDialog::setVisible(bool visible)
{
    if (!visible) {
        // Hidden other than by done(), it would leave its veil over the window: it is rejected.
        if (!m_done && isVisible())
            reject();
        else
            QDialog::setVisible(false);
        return;
    }
    if (m_done)
        return;
    // What is being composed in the field under the dialog is taken as written before the
    // dialog takes the keyboard.
    commitFocusedComposition();
    // QDialog's own showing is for windows: it would place the dialog on the screen and send a
    // made-up focus event to whatever the window had focused. Shown here, the dialog appears
    // with its layer.
    QWidget::setVisible(true);
    m_layer->open();
    QWidget *start = m_initialFocus ? m_initialFocus.data() : m_layer->firstFocusable();
    (start ? start : this)->setFocus(Qt::OtherFocusReason);
    QAccessibleEvent started(this, QAccessible::DialogStart);
    QAccessible::updateAccessibility(&started);
}

void ThemedDialog::done(int result)
{
    if (m_done)
        return;
    m_done = true;
    // The keyboard goes back and the veil goes before finished() is emitted, so that what it
    // starts (a file dialog, a new page's title) finds the window as it was.
    m_layer->handBackFocus();
    hide(); // QDialog's own hiding, which tells assistive technology that the dialog ended
    m_layer->dismiss(); // deleted on the next turn, this dialog with it
    QDialog::done(result);
}

bool ThemedDialog::event(QEvent *event)
{
    const bool handled = QDialog::event(event);
    // The layout has settled on a new size by now; the dialog stays centred at it.
    if (event->type() == QEvent::LayoutRequest && isVisible())
        m_layer->relayout();
    return handled;
}

void ThemedDialog::showEvent(QShowEvent *event)
{
    // Not QDialog's, which would move the dialog to the middle of the screen.
    QWidget::showEvent(event);
}

void ThemedDialog::setWindowMargins(int horizontal, int vertical)
{
    m_marginX = horizontal;
    m_marginY = vertical;
    if (isVisible())
        m_layer->relayout();
}

QRect ThemedDialog::placeIn(const QRect &window) const
{
    const QSize room = window.size() - QSize(2 * m_marginX, 2 * m_marginY);
    const QSize size =
        sizeHint().boundedTo(maximumSize()).boundedTo(room).expandedTo(minimumSize());
    return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, window);
}

void ThemedDialog::paintEvent(QPaintEvent *)
{
    const AppColors &colors = m_theme.colors();
    QPainter p(this);
    paintPanel(p, rect(), cornerRadius, colors.dialogBackground, colors.dialogBorder);
}

void ThemedDialog::applyPalette()
{
    setPalette(themedPalette(palette(), m_theme.colors(), m_theme.colors().dialogBackground));
    update();
}
