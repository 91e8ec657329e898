/*
 * Lays out a row of tool buttons from one table, followed by the zoom read-out and the reset
 * button. A click on a tool only emits toolChosen; the highlight moves when setTool is called, so
 * the bar shows the current tool without deciding it. The zoom and the enabled state of the
 * drawing tools are likewise set from outside, and the reset button is reached through its
 * accessor.
 */
#include "widgets/design/design_toolbar.h"

#include "design/property_values.h"
#include "theme/app_fonts.h"
#include "theme/theme_state.h"
#include "widgets/common/icon_button.h"
#include "widgets/common/themed_label.h"

#include <QHBoxLayout>
#include <QPainter>

using kivora::DesignTool;

namespace {

constexpr int barPadding = 8;
constexpr int dividerHeight = 20;

// `name` becomes the object name and is read as Latin-1, so it must stay within that set; the tip
// is UTF-16 because it holds Korean.
struct ToolEntry {
    DesignTool tool;
    Icon icon;
    const char *name;
    const char16_t *tip;
};

// In the order of the bar; the divider stands after the hand tool.
constexpr ToolEntry toolEntries[] = {
    {DesignTool::select, Icon::nearMe, "designToolSelect", u"선택 (V)"},
    {DesignTool::hand, Icon::panTool, "designToolHand", u"손 / 패닝 (H  또는  Space+드래그)"},
    {DesignTool::rect, Icon::cropSquare, "designToolRect", u"사각형 (R)"},
    {DesignTool::ellipse, Icon::circleOutline, "designToolEllipse", u"원 (O)"},
    {DesignTool::text, Icon::textFields, "designToolText", u"텍스트 (T)"},
    {DesignTool::line, Icon::horizontalRule, "designToolLine", u"선 (L)"},
};

// The thin upright line between the view tools and the drawing tools.
class ToolDivider final : public QWidget {
public:
    ToolDivider(const ThemeState &theme, QWidget *parent) : QWidget(parent), m_theme(theme)
    {
        setFixedSize(9, dividerHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // In a width of 9 the line falls on x = 4, with four pixels free on either side.
        p.fillRect(QRect(width() / 2, 0, 1, height()), m_theme.colors().designPanelBorder);
    }

private:
    const ThemeState &m_theme;
};

} // namespace

DesignToolbar::DesignToolbar(const ThemeState &theme, QWidget *parent)
    : QWidget(parent), m_theme(theme)
{
    setObjectName(QStringLiteral("designToolbar"));
    setFixedHeight(barHeight);
    auto *row = new QHBoxLayout(this);
    // The bottom margin of 1 keeps the buttons off the border that paintEvent draws on the last
    // pixel row.
    row->setContentsMargins(barPadding, 0, barPadding, 1);
    row->setSpacing(2);
    for (const ToolEntry &entry : toolEntries) {
        IconButton *button = makeToolButton(entry.icon, QString::fromLatin1(entry.name),
                                            QString::fromUtf16(entry.tip), this, theme);
        button->setFocusPolicy(Qt::NoFocus);
        // The slot is the tool's enum value and not its place in the table, so reordering the
        // table changes only the bar. The value must stay below the array's six slots, as this
        // access is unchecked.
        m_tools[std::size_t(entry.tool)] = button;
        row->addWidget(button);
        connect(button, &QAbstractButton::clicked, this,
                [this, tool = entry.tool] { emit toolChosen(tool); });
        if (entry.tool == DesignTool::hand)
            row->addWidget(new ToolDivider(theme, this));
    }
    row->addStretch();
    m_zoom = new ThemedLabel(QStringLiteral("100%"), textFont(TextRole::designZoom),
                             &AppColors::secondaryText, theme, this);
    m_zoom->setObjectName(QStringLiteral("designZoomLabel"));
    m_zoom->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Reserves room for "1000%" in the label's own font, so going from 100% to 1000% does not
    // change its width.
    m_zoom->setMinimumWidth(
        QFontMetrics(m_zoom->font()).horizontalAdvance(QStringLiteral("1000%")));
    row->addWidget(m_zoom);
    m_reset = makeToolButton(Icon::fitScreen, QStringLiteral("designResetView"),
                             QStringLiteral("보기 초기화"), this, theme);
    m_reset->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_reset);
    // Needs the buttons stored by the loop above. It sets the first highlight without emitting
    // toolChosen.
    setTool(DesignTool::select);
    connect(&theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
}

// Goes through every button and sets both its icon colour and its tint, so the previous tool loses
// its highlight without being remembered.
void DesignToolbar::setTool(DesignTool tool)
{
    for (const ToolEntry &entry : toolEntries) {
        const bool active = entry.tool == tool;
        IconButton *button = toolButton(entry.tool);
        button->setIcon(entry.icon, active ? &AppColors::accent : &AppColors::icon);
        button->setHighlight(active ? &AppColors::toolActiveTint : nullptr);
    }
}

// `zoom` is a factor: 1.25 reaches the formatter as 125.
void DesignToolbar::setZoom(double zoom)
{
    m_zoom->setText(QString::fromStdString(kivora::formatForDisplay(zoom * 100)) +
                    QLatin1Char('%'));
}

void DesignToolbar::setDrawingEnabled(bool enabled)
{
    // Leaves the highlight as it is: if a drawing tool is active when drawing is turned off, the
    // caller has to choose another through setTool.
    for (DesignTool tool :
         {DesignTool::rect, DesignTool::ellipse, DesignTool::text, DesignTool::line})
        toolButton(tool)->setEnabled(enabled);
}

void DesignToolbar::paintEvent(QPaintEvent *)
{
    const AppColors &colors = m_theme.colors();
    QPainter p(this);
    p.fillRect(rect(), colors.designBarBg);
    p.fillRect(QRect(0, height() - 1, width(), 1), colors.designPanelBorder);
}
