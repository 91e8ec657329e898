/*
 * Builds the bar above the editor as one row of child widgets and passes their clicks on as the
 * bar's own signals. Two of the children are classes private to this code: a toggle button that
 * fades between two opacities and an indicator for the state of saving. The bar holds them as
 * plain QAbstractButton and QWidget pointers, so its setters cast back to the types the
 * constructor created. A click changes nothing shown here by itself: the bar emits a signal, and a
 * later setter call stores the new state and repaints.
 */
#include "widgets/editor_top_bar.h"

#include "providers/workspace_provider.h"
#include "theme/app_fonts.h"
#include "theme/icons.h"
#include "theme/theme_state.h"
#include "widgets/breadcrumb_bar.h"
#include "widgets/common/icon_button.h"
#include "widgets/common/spinner.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {

constexpr int toggleIconSize = 16;
constexpr int togglePadding = 5;
constexpr int toggleRadius = 6;
constexpr qreal toggleRestingOpacity = 0.4;
constexpr int toggleFadeMs = 150;

// A 17 px icon on a square that shows a rounded highlight under the pointer.
constexpr IconButton::Style iconButtonStyle{30, 17, &AppColors::icon, nullptr, 6};

// Also the size of the error mark, so the text starts at the same x in both states: 12 + 6 = 18.
constexpr int spinnerSize = 12;
constexpr qreal spinnerStroke = 1.5;
constexpr int spinnerMs = 1000;
constexpr int saveGap = 6;

// Top-bar buttons take the keyboard through Tab only: a click must not pull the focus out of
// the title field or a block being typed in. The ring shows only for focus the keyboard moved.

// The square that shows or hides the sidebar. It rests at 40 % opacity and fades to full
// opacity while the pointer is over it (or it has the keyboard focus).
class SidebarToggleButton final : public PaintedButton {
public:
    SidebarToggleButton(const ThemeState &theme, QWidget *parent) : PaintedButton(theme, parent)
    {
        setObjectName(QStringLiteral("sidebarToggleButton"));
        // 16 + 2 * 5 gives a square of 26 px.
        const int side = toggleIconSize + 2 * togglePadding;
        setFixedSize(side, side);
        setFocusPolicy(Qt::TabFocus);
        m_fade = new QVariantAnimation(this);
        m_fade->setDuration(toggleFadeMs);
        // Each step of the animation stores its value and schedules a repaint; paintEvent() reads
        // only m_opacity, never the animation.
        connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_opacity = value.toReal();
            update();
        });
        // Goes through the setter so that the first tooltip agrees with the initial icon.
        setSidebarVisible(true);
    }

    void setSidebarVisible(bool visible)
    {
        m_sidebarVisible = visible;
        setToolTip(visible ? QStringLiteral("사이드바 숨기기 (Ctrl+\\)")
                           : QStringLiteral("사이드바 보이기 (Ctrl+\\)"));
        update();
    }

    qreal opacity() const { return m_opacity; }

protected:
    void enterEvent(QEnterEvent *) override { fadeTo(1); }
    // The pointer may leave while the keyboard focus is still here; the button then stays at full
    // opacity until focusOutEvent() fades it.
    void leaveEvent(QEvent *) override { fadeTo(showsFocusRing() ? 1 : toggleRestingOpacity); }
    void focusInEvent(QFocusEvent *event) override
    {
        PaintedButton::focusInEvent(event);
        if (isKeyboardFocus(event))
            fadeTo(1);
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        PaintedButton::focusOutEvent(event);
        // The counterpart of leaveEvent(): losing the focus under the pointer keeps full opacity,
        // since the pointer alone is reason enough.
        fadeTo(underMouse() ? 1 : toggleRestingOpacity);
    }

    void paintEvent(QPaintEvent *) override
    {
        const AppColors &colors = theme().colors();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Applies to everything drawn below, the focus ring included.
        p.setOpacity(m_opacity);
        // Half a pixel of inset keeps the 1 px border inside the widget: on 26 px the path runs
        // from 0.5 to 25.5 and its stroke from 0 to 26.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(box, toggleRadius, toggleRadius);
        p.fillPath(path, colors.sidebarToggleBg);
        p.setPen(QPen(colors.sidebarToggleBorder, 1));
        p.drawPath(path);
        paintIcon(p, m_sidebarVisible ? Icon::menuOpen : Icon::menu, rect(), toggleIconSize,
                  colors.icon);
        paintBackdrop(p, toggleRadius, false); // the focus ring only
    }

private:
    // Starts from the opacity shown now, so a fade reversed halfway does not jump: leaving at 0.7
    // runs from 0.7 to 0.4. The stop() is needed because start() does nothing on an animation that
    // is already running.
    void fadeTo(qreal target)
    {
        m_fade->stop();
        m_fade->setStartValue(m_opacity);
        m_fade->setEndValue(target);
        m_fade->start();
    }

    QVariantAnimation *m_fade = nullptr;
    qreal m_opacity = toggleRestingOpacity;
    bool m_sidebarVisible = true;
};

// "저장 중..." behind a small turning ring, or "저장 실패" behind an error mark while changes
// could not be stored; blank once saved. It keeps its place in the bar all the time: showing and
// hiding it on every auto-save would relayout the bar and re-elide the breadcrumb twice per save.
// The ring only turns while it is shown.
class SaveIndicator final : public QWidget {
public:
    SaveIndicator(const ThemeState &theme, QWidget *parent) : QWidget(parent), m_theme(theme)
    {
        setObjectName(QStringLiteral("saveState"));
        const QFontMetrics metrics(textFont(TextRole::bodySmall));
        // The width fits the longer of the two texts, so the fixed size holds in every state and a
        // change of state only repaints.
        const int textWidth =
            std::max(metrics.horizontalAdvance(textOf(kivora::SaveState::saving)),
                     metrics.horizontalAdvance(textOf(kivora::SaveState::failed)));
        setFixedSize(spinnerSize + saveGap + textWidth + 2, EditorTopBar::barHeight);
        m_spinner = new Spinner(this, spinnerMs);
        connect(&m_theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
    }

    // Static, so the constructor can measure both texts. Any state but `failed` yields the saving
    // text, which is why text() has to sort out `saved` first.
    static QString textOf(kivora::SaveState state)
    {
        return state == kivora::SaveState::failed ? QStringLiteral("저장 실패")
                                                  : QStringLiteral("저장 중...");
    }
    QString text() const
    {
        return m_state == kivora::SaveState::saved ? QString() : textOf(m_state);
    }

    void setState(kivora::SaveState state)
    {
        // A repeated state costs neither a repaint nor another call to the spinner.
        if (state == m_state)
            return;
        m_state = state;
        syncSpin();
        update();
    }

protected:
    // A state set while the indicator is hidden turns nothing, because syncSpin() also asks
    // isVisible(); showing the widget catches up here.
    void showEvent(QShowEvent *) override { syncSpin(); }
    void hideEvent(QHideEvent *) override { m_spinner->setTurning(false); }

    void paintEvent(QPaintEvent *) override
    {
        if (m_state == kivora::SaveState::saved)
            return;
        const AppColors &colors = m_theme.colors();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool failed = m_state == kivora::SaveState::failed;
        if (failed) {
            paintIcon(p, Icon::errorCircle, QRectF(0, 0, spinnerSize, height()), spinnerSize,
                      colors.destructive);
        } else {
            // Centres the ring in the bar's height: (44 - 12) / 2 = 16, so it covers y 16 to 28.
            m_spinner->paint(p, QRectF(0, (height() - spinnerSize) / 2.0, spinnerSize, spinnerSize),
                             colors.accent, spinnerStroke);
        }
        p.setFont(textFont(TextRole::bodySmall));
        p.setPen(failed ? colors.destructive : colors.mutedText);
        p.drawText(QRect(spinnerSize + saveGap, 0, width(), height()),
                   Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    // The one place that decides whether the ring turns: both a change of state and becoming
    // visible come through here, so neither can start it without the other's condition.
    void syncSpin() { m_spinner->setTurning(isVisible() && m_state == kivora::SaveState::saving); }

    // Held by reference, so the theme must outlive the widget.
    const ThemeState &m_theme;
    kivora::SaveState m_state = kivora::SaveState::saved;
    Spinner *m_spinner = nullptr;
};

} // namespace

EditorTopBar::EditorTopBar(const ThemeState &theme, QWidget *parent)
    : QWidget(parent), m_theme(theme)
{
    setObjectName(QStringLiteral("editorTopBar"));
    setFixedHeight(barHeight);

    m_sidebarButton = new SidebarToggleButton(theme, this);
    m_breadcrumb = new BreadcrumbBar(theme, this);
    m_breadcrumb->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_breadcrumb->setMinimumWidth(0);
    m_saveState = new SaveIndicator(theme, this);
    // Makes the three icon buttons alike. They differ in icon, tooltip and object name, and the
    // name must be plain Latin-1.
    const auto iconButton = [this, &theme](Icon icon, const char *name, const QString &tip) {
        auto *button = new IconButton(icon, iconButtonStyle, theme, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setFocusPolicy(Qt::TabFocus);
        button->setToolTip(tip);
        return button;
    };
    m_favoriteButton = iconButton(Icon::starOutline, "favoriteButton", QStringLiteral("즐겨찾기"));
    m_searchButton = iconButton(Icon::search, "searchButton", QStringLiteral("검색 (Ctrl+P)"));
    m_newPageButton = iconButton(Icon::add, "newPageButton", QStringLiteral("새 페이지"));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 10, 0);
    row->setSpacing(0);
    row->addWidget(m_sidebarButton);
    // The gaps are separate spacer items because they differ in width; they stay in the row even
    // when the widgets beside them are hidden.
    row->addSpacing(4);
    // The only widget with a stretch factor: it takes the width the others leave and gives way
    // first when the window narrows.
    row->addWidget(m_breadcrumb, 1);
    row->addSpacing(8);
    row->addWidget(m_saveState);
    row->addSpacing(8);
    row->addWidget(m_favoriteButton);
    row->addSpacing(2);
    row->addWidget(m_searchButton);
    row->addSpacing(2);
    row->addWidget(m_newPageButton);
    // Keeps the sidebar button at the left when it is alone (the welcome view); it takes no
    // room from the breadcrumb, which stretches.
    row->addStretch(0);

    // Signal to signal: the bar adds no logic of its own to a click.
    connect(m_sidebarButton, &QAbstractButton::clicked, this, &EditorTopBar::toggleSidebarClicked);
    connect(m_favoriteButton, &QAbstractButton::clicked, this, &EditorTopBar::favoriteClicked);
    connect(m_searchButton, &QAbstractButton::clicked, this, &EditorTopBar::searchClicked);
    connect(m_newPageButton, &QAbstractButton::clicked, this, &EditorTopBar::newPageClicked);
    connect(&m_theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
}

void EditorTopBar::setSidebarVisible(bool visible)
{
    // The cast holds because the constructor puts nothing but a SidebarToggleButton in this
    // pointer.
    static_cast<SidebarToggleButton *>(m_sidebarButton)->setSidebarVisible(visible);
}

void EditorTopBar::setPageControlsVisible(bool visible)
{
    // The casts give the list a single element type, which the braces need to be deduced. Hiding
    // the save indicator also stops its ring through hideEvent(), while its state is kept for the
    // next show. The sidebar button is left out on purpose of the layout: it stays in both views.
    for (QWidget *widget :
         {static_cast<QWidget *>(m_breadcrumb), m_saveState,
          static_cast<QWidget *>(m_favoriteButton), static_cast<QWidget *>(m_searchButton),
          static_cast<QWidget *>(m_newPageButton)})
        widget->setVisible(visible);
}

void EditorTopBar::setSaveState(kivora::SaveState state)
{
    static_cast<SaveIndicator *>(m_saveState)->setState(state);
}

QString EditorTopBar::saveStateText() const
{
    return static_cast<const SaveIndicator *>(m_saveState)->text();
}

void EditorTopBar::setFavorite(bool favorite)
{
    // Icon, colour and tooltip change together. The constructor's starting values are those of
    // `favorite` == false, so no first call is needed for a page that is not a favourite.
    static_cast<IconButton *>(m_favoriteButton)
        ->setIcon(favorite ? Icon::star : Icon::starOutline,
                  favorite ? &AppColors::favoriteStar : &AppColors::icon);
    m_favoriteButton->setToolTip(favorite ? QStringLiteral("즐겨찾기 해제")
                                          : QStringLiteral("즐겨찾기"));
}

void EditorTopBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on its line, so the line is moved up by half its width: at height 44 it
    // lies at y 43.75 and covers 43.5 to 44, inside the bar.
    const qreal stroke = 0.5;
    p.setPen(QPen(m_theme.colors().panelDivider, stroke));
    p.drawLine(QPointF(0, height() - stroke / 2), QPointF(width(), height() - stroke / 2));
}
