/*
 * Builds the modal settings window: a fixed header above a scrolling body of rows, each an icon, a
 * label of fixed width and a control. The settings live in the provider reached through the
 * bridge; the controls write to it, and the bridge's changed signal runs sync(), which sets the
 * look segments from the stored theme. The painted widgets look up their colours while painting,
 * so a change of theme needs no more than a repaint. The body has to be built before the first
 * sync(), because building it creates the segments that sync() sets. Widgets are owned by their Qt
 * parents, while the bridge and the theme are held by reference and must outlive the dialog.
 */
#include "widgets/settings_dialog.h"

#include "controller_bridge.h"
#include "providers/workspace_provider.h"
#include "theme/app_fonts.h"
#include "theme/icons.h"
#include "theme/theme_state.h"
#include "utils/text.h"
#include "widgets/common/filled_line_edit.h"
#include "widgets/common/icon_button.h"
#include "widgets/common/themed_dialog.h"
#include "widgets/common/themed_divider.h"
#include "widgets/common/themed_label.h"
#include "widgets/common/thin_scroll_bar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <array>

namespace {

// With the padding this leaves 500 - 2 * 24 = 452 px for a row. The name row takes 17 + 8 + 90 +
// 220 = 335 px of that.
constexpr int dialogWidth = 500;
constexpr int bodyPadding = 24;
constexpr int sectionGap = 28;
constexpr int labelToRows = 14;
// A fixed width lines up the controls of all rows: each starts 17 (icon) + 8 (gap) + 90 = 115 px
// from the row's left edge.
constexpr int rowLabelWidth = 90;
constexpr int nameFieldWidth = 220;
constexpr int nameFieldHeight = 34;

// `value` is the string handed to setTheme(). `objectName` is read as Latin-1, so keep it to plain
// ASCII.
struct ThemeSegment {
    const char *value;
    const char *objectName;
    QString label;
    Icon icon;
};

// The order matters: segmentOf() returns positions in this array, and SegmentButton rounds the
// corners of positions 0 and 2. Adding or moving a segment means changing those places and the
// size of m_segments as well.
const std::array<ThemeSegment, 3> &themeSegments()
{
    // Static storage keeps the elements alive until the program ends, which the buttons count on
    // because they hold references to them.
    static const std::array<ThemeSegment, 3> segments{{
        {"light", "themeSegment_light", QStringLiteral("라이트"), Icon::lightMode},
        {"dark", "themeSegment_dark", QStringLiteral("다크"), Icon::darkMode},
        {"system", "themeSegment_system", QStringLiteral("시스템"), Icon::brightnessAuto},
    }};
    return segments;
}

// Which segment a stored theme selects: anything but exactly "light" or "dark" follows the
// desktop.
std::size_t segmentOf(const std::string &theme)
{
    if (theme == "light")
        return 0;
    if (theme == "dark")
        return 1;
    // The comparison is case-sensitive, so "Dark" also ends up here.
    return 2;
}

// Keeps a pointer to a member of AppColors instead of a colour, so the same role gives the new
// colour once the theme has changed.
class IconView final : public QWidget {
public:
    IconView(Icon icon, int size, QColor AppColors::*role, const ThemeState &theme, QWidget *parent)
        : QWidget(parent), m_icon(icon), m_size(size), m_role(role), m_theme(theme)
    {
        // The widget is 2 px larger than its icon both ways: an 18 px icon gets a 20 by 20 px
        // widget.
        setFixedSize(size + 2, size + 2);
        connect(&theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        paintIcon(p, m_icon, rect(), m_size, m_theme.colors().*m_role);
    }

private:
    Icon m_icon;
    int m_size;
    QColor AppColors::*m_role;
    const ThemeState &m_theme;
};

// One segment of the look choice. The group draws the shared outline; a segment draws its
// fill, icon and text, and its own divider on the left.
class SegmentButton final : public PaintedButton {
public:
    SegmentButton(const ThemeSegment &segment, std::size_t index, const ThemeState &theme,
                  QWidget *parent)
        : PaintedButton(theme, parent), m_segment(segment), m_index(index)
    {
        setObjectName(QString::fromLatin1(segment.objectName));
        setText(segment.label);
        setCheckable(true);
        // Qt does not uncheck the other segments here, so a click may leave two checked, or none.
        // The click handler ends in sync(), which puts that right.
        setAutoExclusive(false);
        setFocusPolicy(Qt::StrongFocus);
        setFont(textFont(TextRole::titleSmall));
        setFixedHeight(34);
        // Measured after setFont(), with the font used for drawing. A 40 px label gives 40 + 14
        // (icon) + 6 (gap) + 28 = 88 px, which leaves 14 px free on each side.
        setMinimumWidth(QFontMetrics(font()).horizontalAdvance(segment.label) + 14 + 6 + 28);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppColors &colors = theme().colors();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Corners of the outer segments follow the group's rounded outline.
        const qreal r = 8;
        // The half-pixel inset puts a thin stroke on the middle of the edge pixels. A 100 px wide
        // button gets a box from 0.5 to 99.5.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        // Starts with four round corners, then adds a plain rectangle over the inner half: the
        // right half for the first segment, the left half for the last. Only the corners on the
        // outside of the group stay round.
        if (m_index == 0 || m_index == 2) {
            shape.addRoundedRect(box, r, r);
            const QRectF square = m_index == 0 ? box.adjusted(box.width() / 2, 0, 0, 0)
                                               : box.adjusted(0, 0, -box.width() / 2, 0);
            QPainterPath squarePath;
            squarePath.addRect(square);
            shape = shape.united(squarePath);
        } else {
            shape.addRect(box);
        }
        // The selected fill comes first, so pointing at the selected segment does not change its
        // background.
        if (isChecked())
            p.fillPath(shape, colors.segmentSelectedBg);
        else if (underMouse())
            p.fillPath(shape, colors.buttonHoverBg);
        if (showsFocusRing())
            p.strokePath(shape, QPen(colors.accent, 1.5));
        // The first segment has no divider, as the group's outline already runs along its left
        // edge. At x = 0.5 a 1 px line covers exactly the first pixel column.
        if (m_index > 0) {
            p.setPen(QPen(colors.segmentBorder, 1));
            p.drawLine(QPointF(0.5, 0), QPointF(0.5, height()));
        }

        const QColor ink = isChecked() ? colors.accent : colors.primaryText;
        const QFontMetrics metrics(font());
        // Must match the sum in the constructor. In an 88 px button with a 40 px label the content
        // is 60 px wide, so the icon starts at 14 and the text at 14 + 20 = 34.
        const int contentWidth = 14 + 6 + metrics.horizontalAdvance(text());
        const int left = (width() - contentWidth) / 2;
        paintIcon(p, m_segment.icon, QRectF(left, 0, 14, height()), 14, ink);
        p.setFont(font());
        p.setPen(ink);
        p.drawText(QRect(left + 20, 0, width() - left - 20, height()),
                   Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    // A reference, so it has to be bound to an element of the static table and not to a temporary.
    const ThemeSegment &m_segment;
    std::size_t m_index;
};

// Qt paints a parent before its children, so the segments' fills land on top of this outline. Both
// use the same half-pixel inset and the radius 8, which makes their edges meet.
class SegmentGroup final : public QWidget {
public:
    SegmentGroup(const ThemeState &theme, QWidget *parent) : QWidget(parent), m_theme(theme)
    {
        setObjectName(QStringLiteral("themeSegments"));
        connect(&theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_theme.colors().segmentBorder, 1));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }

private:
    const ThemeState &m_theme;
};

// The body asks for the whole height of what it holds, where a scroll area would stop at a
// couple of dozen lines: it scrolls only when the window is too short to show it all.
class SettingsBody final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override
    {
        // Until setWidget() has been called there is no content to ask, and the normal hint
        // applies.
        return widget() ? widget()->sizeHint() : QScrollArea::sizeHint();
    }
};

class SettingsDialog final : public ThemedDialog {
public:
    SettingsDialog(QWidget *over, ControllerBridge &bridge, const ThemeState &theme)
        : ThemedDialog(over, theme), m_bridge(bridge)
    {
        setObjectName(QStringLiteral("settingsDialog"));
        setFixedWidth(dialogWidth);

        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addLayout(buildHeader());
        layout->addWidget(new ThemedDivider(&AppColors::panelDivider, theme, this));
        layout->addWidget(buildBody());

        connect(&bridge, &ControllerBridge::changed, this, &SettingsDialog::sync);
        // sync() dereferences every entry of m_segments, and these are null until buildBody() has
        // run buildSegments().
        sync();
    }

private:
    QHBoxLayout *buildHeader()
    {
        auto *header = new QHBoxLayout;
        // The left margin matches the body's padding, so the header icon stands above the row
        // icons; the right margin is smaller because the close button brings its own space around
        // its 18 px icon.
        header->setContentsMargins(bodyPadding, 14, 14, 14);
        header->setSpacing(8);
        header->addWidget(new IconView(Icon::settings, 18, &AppColors::accent, theme(), this));
        ThemedLabel *title = makeTitle(QStringLiteral("설정"));
        title->setObjectName(QStringLiteral("settingsTitle"));
        header->addWidget(title);
        header->addStretch();
        auto *close = new IconButton(Icon::close, {32, 18, &AppColors::secondaryText, nullptr, 6},
                                     theme(), this);
        close->setObjectName(QStringLiteral("settingsCloseButton"));
        close->setFocusPolicy(Qt::StrongFocus);
        close->setToolTip(QStringLiteral("닫기"));
        // Closing has nothing to roll back: the look was stored when it was clicked, and a name
        // typed without Enter was never sent on.
        connect(close, &QAbstractButton::clicked, this, &QDialog::reject);
        header->addWidget(close);
        return header;
    }

    QWidget *buildBody()
    {
        auto *scroll = new SettingsBody(this);
        scroll->setObjectName(QStringLiteral("settingsBody"));
        scroll->setFrameShape(QFrame::NoFrame);
        // Lets the content follow the viewport's width. It also gives the content any spare
        // height, which the stretch at the end of the column takes up.
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The body lies on the dialog's own surface, rounded corners included.
        scroll->viewport()->setAutoFillBackground(false);
        useThinScrollBar(scroll, theme(), &AppColors::dialogBorder, 4);
        auto *content = new QWidget(scroll);
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(bodyPadding, bodyPadding, bodyPadding, bodyPadding);
        column->setSpacing(0);

        addSectionLabel(column, QStringLiteral("외관"));
        column->addLayout(row(Icon::palette, QStringLiteral("테마"), buildSegments()));
        column->addSpacing(sectionGap);

        addSectionLabel(column, QStringLiteral("워크스페이스"));
        m_nameField = new FilledLineEdit(TextRole::label, theme(), content);
        m_nameField->setObjectName(QStringLiteral("workspaceNameField"));
        m_nameField->setFixedSize(nameFieldWidth, nameFieldHeight);
        m_nameField->setText(toQString(m_bridge.provider().store().workspaceName));
        // Passes the text on as typed, in UTF-8; an empty field passes an empty string.
        connect(m_nameField, &QLineEdit::returnPressed, this, [this] {
            m_bridge.provider().updateWorkspaceName(m_nameField->text().toStdString());
        });
        column->addLayout(row(Icon::edit, QStringLiteral("이름"), m_nameField));
        column->addSpacing(sectionGap);

        addSectionLabel(column, QStringLiteral("정보"));
        // The program says which version it is; without one (tests, the screenshots) the
        // version is the build's own.
        QString version = QApplication::applicationVersion();
        if (version.isEmpty())
            version = QStringLiteral(KIVORA_VERSION);
        auto *versionText = new ThemedLabel(version, textFont(TextRole::label),
                                            &AppColors::secondaryText, theme(), content);
        versionText->setObjectName(QStringLiteral("settingsVersion"));
        column->addLayout(row(Icon::info, QStringLiteral("버전"), versionText));
        column->addSpacing(8);
        auto *storeText =
            new ThemedLabel(QStringLiteral("로컬 (SQLite)"), textFont(TextRole::label),
                            &AppColors::secondaryText, theme(), content);
        storeText->setObjectName(QStringLiteral("settingsStorage"));
        column->addLayout(row(Icon::storage, QStringLiteral("저장 방식"), storeText));
        column->addStretch();

        // Called once the content has its layout and all its rows, as QScrollArea expects. The
        // scroll area then owns the content.
        scroll->setWidget(content);
        content->setAutoFillBackground(false); // after setWidget(), which turns it on
        return scroll;
    }

    // Fills m_segments as a side effect. A click stores the choice through the provider and then
    // redraws the selection from what is stored, so the provider decides what is shown.
    QWidget *buildSegments()
    {
        auto *group = new SegmentGroup(theme(), this);
        auto *layout = new QHBoxLayout(group);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        const auto &segments = themeSegments();
        for (std::size_t i = 0; i < segments.size(); ++i) {
            auto *button = new SegmentButton(segments[i], i, theme(), group);
            m_segments[i] = button;
            layout->addWidget(button);
            // A click on the selected segment keeps it selected and stores nothing.
            connect(button, &QAbstractButton::clicked, this, [this, i] {
                const std::string value = themeSegments()[i].value;
                // Compares segments, not strings. An unknown stored value counts as segment 2, so
                // clicking "system" then leaves that value in the store.
                if (segmentOf(m_bridge.provider().store().settings.theme) != i)
                    m_bridge.provider().setTheme(value);
                // The click has already toggled the checkable button. Without this call, clicking
                // the selected segment would leave none selected.
                sync();
            });
        }
        return group;
    }

    // toUpper() leaves the Korean titles as they are and would only affect letters that have case.
    void addSectionLabel(QVBoxLayout *column, const QString &text)
    {
        QFont font = textFont(TextRole::sectionLabel);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
        column->addWidget(
            new ThemedLabel(text.toUpper(), font, &AppColors::sidebarSecondaryText, theme(), this));
        column->addSpacing(labelToRows);
    }

    // Returns a layout without a parent. Adding it to the column gives it an owner and moves its
    // widgets from the dialog to the scrolled content.
    QHBoxLayout *row(Icon icon, const QString &label, QWidget *control)
    {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 4, 0, 4);
        row->setSpacing(0);
        row->addWidget(new IconView(icon, 15, &AppColors::sidebarSecondaryText, theme(), this));
        row->addSpacing(8);
        auto *text = new ThemedLabel(label, textFont(TextRole::label), &AppColors::sidebarText,
                                     theme(), this);
        text->setFixedWidth(rowLabelWidth);
        row->addWidget(text);
        row->addWidget(control);
        // Takes up the rest of the width, so the control stays next to its label and is not
        // stretched.
        row->addStretch();
        return row;
    }

    // Only the look choice follows the controller; the name field keeps what the user typed.
    void sync()
    {
        const std::size_t selected = segmentOf(m_bridge.provider().store().settings.theme);
        // setChecked() does not emit clicked(), so updating the buttons here cannot store the
        // theme again.
        for (std::size_t i = 0; i < m_segments.size(); ++i)
            m_segments[i]->setChecked(i == selected);
    }

    ControllerBridge &m_bridge;
    // Indexed like themeSegments(). The buttons belong to the segment group, not to this array.
    std::array<SegmentButton *, 3> m_segments{};
    FilledLineEdit *m_nameField = nullptr;
};

} // namespace

void showSettingsDialog(QWidget *from, ControllerBridge &bridge, const ThemeState &theme)
{
    // With no widget to open over, nothing happens. open() returns without waiting for the dialog
    // to close, which is why the dialog is on the heap.
    if (from)
        (new SettingsDialog(from, bridge, theme))->open();
}
