/*
 * Builds a scrolling column of fields for one drawing element and turns every edit into a set of
 * changes holding just the edited property, handed to the update callback with a kind: typing for
 * the two text fields, live while the opacity handle is held, step for the rest. The stored values
 * come back through showElement, which also picks the sections that suit the element's type, and
 * refresh. Both raise m_filling while they write, because the text fields and the slider signal a
 * change made by code just as they signal one made by the user, and it would return as an edit.
 */
#include "widgets/design/design_properties.h"

#include "design/property_values.h"
#include "theme/app_fonts.h"
#include "theme/theme_state.h"
#include "utils/text.h"
#include "widgets/common/color_swatches.h"
#include "widgets/common/composing_line_edit.h"
#include "widgets/common/text_button.h"
#include "widgets/common/themed_label.h"
#include "widgets/common/thin_scroll_bar.h"
#include "widgets/design/design_fields.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

using kivora::DesignElement;

namespace {

constexpr int padding = 14;
constexpr int sectionGap = 14;
constexpr int labelGap = 6;
// The slider counts whole hundredths: position 45 is an opacity of 0.45.
constexpr int opacitySteps = 100;

// The sixteen colours an element can take, the first of them none.
const std::vector<std::uint32_t> &designPalette()
{
    // Values are alpha, red, green, blue, so the first entry has alpha 0. Both grids report a
    // choice as a position in this list, so it must stay the one source of the squares and of the
    // lookup.
    static const std::vector<std::uint32_t> colours{
        0x00FFFFFF, 0xFFFFFFFF, 0xFF1A1A1A, 0xFF2F80ED, 0xFF56CCF2, 0xFF27AE60,
        0xFFEB5757, 0xFFF2994A, 0xFF9B51E0, 0xFFF2C94C, 0xFF6FCF97, 0xFF2D9CDB,
        0xFFE3ECFB, 0xFFE3F5E1, 0xFFFFF3E0, 0xFFFCE4EC,
    };
    return colours;
}

// Compares the whole value, alpha included: 0x00FFFFFF gives 0 and 0xFFFFFFFF gives 1. A colour
// outside the palette gives an empty result and not a near match.
std::optional<std::size_t> paletteIndexOf(std::uint32_t argb)
{
    const auto &palette = designPalette();
    const auto at = std::find(palette.begin(), palette.end(), argb);
    return at == palette.end() ? std::nullopt : std::optional(std::size_t(at - palette.begin()));
}

// 18-pixel squares that wrap to the panel's width; the current colour wears an accent frame, and
// the arrows move a dotted one that Enter or Space chooses.
constexpr ColorSwatches::Style designSwatches{
    .shape = ColorSwatches::Shape::square,
    .side = 18,
    .gap = 6,
    .columns = 8,
    .wraps = true,
    .margin = 1, // the current colour's frame reaches a pixel beyond its square
    .edge = {&AppColors::designSwatchBorder, 1, 0.5},
    .current = {&AppColors::accent, 2, 0},
    .keyboard = {&AppColors::accent, 1, -3, Qt::DotLine},
    .behaviour = ColorSwatches::Behaviour::grid,
};

ColorSwatches *makeSwatches(const ThemeState &theme, QWidget *parent)
{
    std::vector<QColor> colours;
    // fromRgba keeps the alpha; the plain QColor constructor would drop it and turn the first
    // entry into opaque white.
    for (std::uint32_t argb : designPalette())
        colours.push_back(QColor::fromRgba(argb));
    return new ColorSwatches(std::move(colours), designSwatches, theme, parent);
}

} // namespace

// Sections appear from top to bottom in the order they are added here. The theme is kept by
// reference, so it must outlive the panel.
DesignPropertiesPanel::DesignPropertiesPanel(const ThemeState &theme,
                                             Update updateEl,
                                             std::function<void()> deleteSelected, QWidget *parent)
    : QScrollArea(parent), m_theme(theme), m_updateEl(std::move(updateEl))
{
    setObjectName(QStringLiteral("designProperties"));
    setFixedWidth(panelWidth);
    setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so the fields narrow with the panel instead of
    // keeping their own width.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    useThinScrollBar(this, theme, &AppColors::secondaryText, 2);
    viewport()->setAutoFillBackground(false);

    // Has no parent yet; setWidget at the end of the constructor takes ownership.
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(0);
    auto label = [&](const QString &text) {
        auto *l = new ThemedLabel(text, textFont(TextRole::designPropertyLabel),
                                  &AppColors::secondaryText, theme, content);
        return l;
    };
    // Title and body share a box whose bottom margin is the gap to the next section, so hiding the
    // box removes all three and leaves no hole in the column. showElement relies on this, reaching
    // the box through the returned pointer or the body's parentWidget(). A null title leaves the
    // body alone in the box.
    auto section = [&](QWidget *title, QWidget *body) {
        auto *box = new QWidget(content);
        auto *v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, sectionGap);
        v->setSpacing(labelGap);
        if (title)
            v->addWidget(title);
        v->addWidget(body);
        column->addWidget(box);
        return box;
    };

    auto *heading = new ThemedLabel(QStringLiteral("속성"), textFont(TextRole::designPanelHeading),
                                    &AppColors::primaryText, theme, content);
    heading->setObjectName(QStringLiteral("designPropertiesHeading"));
    column->addWidget(heading);
    column->addSpacing(sectionGap);

    m_name = new ComposingLineEdit(content);
    m_name->setObjectName(QStringLiteral("designNameField"));
    m_name->setRecorded(true);
    m_name->setAccessibleName(QStringLiteral("이름"));
    m_name->setFont(textFont(TextRole::designField));
    section(label(QStringLiteral("이름")), m_name);
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!m_filling)
            m_updateEl({.name = toStdString(text)}, kivora::CanvasEdit::typing);
    });

    // Positions go out as the field submits them, while the size, stroke width, radius and font
    // size below pass through a clamp first.
    m_x =
        addNumber(QStringLiteral("X"), "designFieldX", [](double v) { return Changes{.x = v}; });
    m_y =
        addNumber(QStringLiteral("Y"), "designFieldY", [](double v) { return Changes{.y = v}; });
    section(label(QStringLiteral("위치")), row({m_x, m_y}));
    m_w = addNumber(QStringLiteral("W"), "designFieldW",
                    [](double v) { return Changes{.width = kivora::clampElementSize(v)}; });
    m_h = addNumber(QStringLiteral("H"), "designFieldH",
                    [](double v) { return Changes{.height = kivora::clampElementSize(v)}; });
    section(label(QStringLiteral("크기")), row({m_w, m_h}));

    m_fill = makeSwatches(theme, content);
    m_fill->setObjectName(QStringLiteral("designFillGrid"));
    m_fill->setAccessibleName(QStringLiteral("채우기"));
    // The index needs no range check while makeSwatches builds the squares from the same palette.
    connect(m_fill, &ColorSwatches::chosen, this, [this](std::size_t index) {
        m_updateEl({.fillColorValue = designPalette()[index]}, kivora::CanvasEdit::step);
    });
    // Kept because lines hide it; the stroke's section shows for each type, so its box is not
    // remembered.
    m_fillSection = section(label(QStringLiteral("채우기")), m_fill);
    m_stroke = makeSwatches(theme, content);
    m_stroke->setObjectName(QStringLiteral("designStrokeGrid"));
    m_stroke->setAccessibleName(QStringLiteral("선"));
    connect(m_stroke, &ColorSwatches::chosen, this, [this](std::size_t index) {
        m_updateEl({.strokeColorValue = designPalette()[index]}, kivora::CanvasEdit::step);
    });
    section(label(QStringLiteral("선")), m_stroke);
    m_strokeWidth =
        addNumber(QStringLiteral("선 두께"), "designFieldStrokeWidth",
                  [](double v) { return Changes{.strokeWidth = kivora::clampStrokeWidth(v)}; });
    // The field was given its own label, so the section has no title.
    section(nullptr, m_strokeWidth);

    // Starts empty: refresh writes the name and the percentage together.
    m_opacityLabel = label(QString());
    m_opacityLabel->setObjectName(QStringLiteral("designOpacityLabel"));
    m_opacity = new QSlider(Qt::Horizontal, content);
    m_opacity->setObjectName(QStringLiteral("designOpacity"));
    m_opacity->setAccessibleName(QStringLiteral("불투명도"));
    m_opacity->setRange(0, opacitySteps);
    section(m_opacityLabel, m_opacity);
    // A drag of the handle is one step, saved when it is let go; a click or a key, one each.
    connect(m_opacity, &QSlider::valueChanged, this, [this](int value) {
        // Position 30 goes out as 0.3. The handle counts as down just during a drag, which is what
        // tells the two kinds apart.
        if (!m_filling)
            m_updateEl({.opacity = double(value) / opacitySteps},
                       m_opacity->isSliderDown() ? kivora::CanvasEdit::live
                                                 : kivora::CanvasEdit::step);
    });
    // The changes are empty because valueChanged has already sent the last position; what counts
    // here is the step that ends the run of live changes.
    connect(m_opacity, &QSlider::sliderReleased, this,
            [this] { m_updateEl({}, kivora::CanvasEdit::step); });

    m_cornerRadius = addNumber(
        QStringLiteral("모서리 반경"), "designFieldCornerRadius",
        [](double v) { return Changes{.cornerRadius = kivora::clampCornerRadius(v)}; });
    section(nullptr, m_cornerRadius);
    m_fontSize =
        addNumber(QStringLiteral("폰트 크기"), "designFieldFontSize",
                  [](double v) { return Changes{.fontSize = kivora::clampFontSize(v)}; });
    section(nullptr, m_fontSize);

    m_text = new ComposingLineEdit(content);
    m_text->setObjectName(QStringLiteral("designTextField"));
    m_text->setRecorded(true);
    m_text->setAccessibleName(QStringLiteral("내용"));
    m_text->setFont(textFont(TextRole::designField));
    m_textSection = section(label(QStringLiteral("내용")), m_text);
    connect(m_text, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!m_filling)
            m_updateEl({.text = toStdString(text)}, kivora::CanvasEdit::typing);
    });

    TextButton::Style danger;
    danger.font = TextRole::labelLarge;
    danger.color = &AppColors::designDeleteText;
    danger.backdrop = &AppColors::designDeleteBg;
    danger.icon = Icon::deleteBin;
    danger.iconSize = 16;
    danger.iconGap = 6;
    m_delete = new TextButton(QStringLiteral("삭제"), danger, theme, content);
    m_delete->setObjectName(QStringLiteral("designDelete"));
    // As wide as the panel, which narrows on a small window.
    m_delete->setMinimumWidth(0);
    m_delete->setMaximumWidth(QWIDGETSIZE_MAX);
    m_delete->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(m_delete);
    connect(m_delete, &QAbstractButton::clicked, this, std::move(deleteSelected));
    // Takes up the spare height, so in a tall window the sections stay together at the top.
    column->addStretch();
    setWidget(content);
    // Colours are read while painting, so a new theme needs just a repaint, asked of the viewport
    // because paintEvent draws there.
    connect(&theme, &ThemeState::changed, this, [this] { viewport()->update(); });
}

// Makes a number field whose submitted value is turned by `changes` into a set with one property
// and sent as a step: a stroke width, say, passes clampStrokeWidth on its way out. `name` becomes
// the object name that numberField searches for. The panel is the parent only until section or row
// puts the field into a layout, which moves it under that layout's box.
DesignNumberField *
DesignPropertiesPanel::addNumber(const QString &label, const char *name,
                                 std::function<Changes(double)> changes)
{
    auto *field = new DesignNumberField(label, m_theme, this);
    field->setObjectName(QString::fromLatin1(name));
    field->onSubmit = [this, changes = std::move(changes)](double value) {
        m_updateEl(changes(value), kivora::CanvasEdit::step);
    };
    return field;
}

// Each widget gets the same stretch, so two of them in a box 192 wide get 92 each beside the gap
// of 8, as long as their minimum widths allow it.
QWidget *DesignPropertiesPanel::row(std::initializer_list<QWidget *> widgets)
{
    auto *box = new QWidget(this);
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    for (QWidget *w : widgets)
        h->addWidget(w, 1);
    return box;
}

// Searches all levels below the panel, since the fields sit inside section and row boxes. The
// result is null when no number field has that name.
DesignNumberField *DesignPropertiesPanel::numberField(const char *name) const
{
    return findChild<DesignNumberField *>(QString::fromLatin1(name));
}

void DesignPropertiesPanel::showElement(const DesignElement &element)
{
    // Must be compared before the id is overwritten on the next line.
    const bool another = element.id != m_elementId;
    m_elementId = element.id;
    m_fillSection->setVisible(element.type != "line");
    // The parent is the box made by section, so the field goes together with its gap.
    m_cornerRadius->parentWidget()->setVisible(element.type == "rect");
    m_fontSize->parentWidget()->setVisible(element.type == "text");
    m_textSection->setVisible(element.type == "text");
    // Setting a text moves the caret, so the same element shown again skips this and leaves the
    // texts to refresh, which writes them only where they differ.
    if (another) {
        m_filling = true;
        m_name->setText(toQString(element.name));
        m_text->setText(toQString(element.text));
        m_filling = false;
        // Another element starts from the top; the same one keeps its place in the column while it
        // is edited.
        verticalScrollBar()->setValue(0);
    }
    // The flag is down again by now. It is a plain bool that refresh raises and lowers itself, so
    // the two uses must follow each other and not nest.
    refresh(element);
}

// Expects the element last given to showElement: the id is not checked, and another element's
// values would be shown while edits still go out through the same callback.
void DesignPropertiesPanel::refresh(const DesignElement &e)
{
    m_filling = true;
    // Typing keeps the texts the element's; only a change made elsewhere (an undo) differs.
    for (auto [field, text] : {std::pair(m_name, &e.name), std::pair(m_text, &e.text)})
        if (const QString stored = toQString(*text); field->text() != stored)
            field->setText(stored);
    m_x->setValue(e.x);
    m_y->setValue(e.y);
    // An element's width and height can carry a sign; the fields show the magnitude, so -40 reads
    // as 40.
    m_w->setValue(std::abs(e.width));
    m_h->setValue(std::abs(e.height));
    m_fill->setCurrent(paletteIndexOf(e.fillColorValue));
    m_stroke->setCurrent(paletteIndexOf(e.strokeColorValue));
    m_strokeWidth->setValue(e.strokeWidth);
    m_cornerRadius->setValue(e.cornerRadius);
    m_fontSize->setValue(e.fontSize);
    m_opacityLabel->setText(QStringLiteral("불투명도  ") +
                            QString::fromStdString(kivora::formatForDisplay(e.opacity * 100)) +
                            QLatin1Char('%'));
    // The slider stays where the user dragged it while its own value is the element's.
    if (std::lround(e.opacity * opacitySteps) != m_opacity->value())
        m_opacity->setValue(int(std::lround(std::clamp(e.opacity, 0.0, 1.0) * opacitySteps)));
    // Lowered last, because the slider signals its new value from inside setValue.
    m_filling = false;
}

// A scroll area receives its viewport's paint events, so the painter must open on the viewport.
// The background and the left border use viewport coordinates and stay in place while the column
// scrolls.
void DesignPropertiesPanel::paintEvent(QPaintEvent *)
{
    const AppColors &colors = m_theme.colors();
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), colors.designPanelBg);
    p.fillRect(QRect(0, 0, 1, viewport()->height()), colors.designPanelBorder);
}
