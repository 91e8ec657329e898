// The picking dialogs of the diagram view: a list of entries (relation types, SQL dialects) and
// the header colour picker.

#include "widgets/erd/erd_dialogs.h"

#include "erd/erd_canvas_data.h"
#include "erd/erd_geometry.h"
#include "theme/app_fonts.h"
#include "theme/emoji_cache.h"
#include "theme/theme_state.h"
#include "utils/text.h"
#include "widgets/common/color_swatches.h"
#include "widgets/common/painted_button.h"
#include "widgets/common/text_button.h"
#include "widgets/common/themed_dialog.h"
#include "widgets/common/themed_label.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr int padding = 24;
constexpr int bottomPadding = 16;
constexpr int titleGap = 16;
constexpr int entryGap = 4;
constexpr int buttonsGap = 16;
constexpr int entryWidth = 300;
constexpr int entryHeight = 44;
constexpr int entryRadius = 8;
constexpr int entryInset = 12;
constexpr int leadWidth = 40;
constexpr int emojiSize = 20;
constexpr QSizeF badgeSize(36, 22);
constexpr qreal badgeRadius = 6;

constexpr qreal ringWidth = 2.5;

// The header colours as circles in rows of four, each a button of its own. The colour in use
// glows and wears a white ring inside its edge; the one the keyboard reached, a ring well inside.
constexpr ColorSwatches::Style headerSwatches{
    .side = 34,
    .gap = 10,
    .columns = 4,
    .margin = 10, // room for the glow around the circles at the edges
    .colorInset = 0.5,
    .current = {&AppColors::erdSwatchRing, ringWidth, 0.5 + ringWidth / 2},
    .keyboard = {&AppColors::primaryText, 2, 6.5},
    .glowAlpha = 0.6f,
    .glow = {0, 8},
    .behaviour = ColorSwatches::Behaviour::buttons,
};

// Up and Down walk the entries of a dialog, Return picks one; Space is the button's own.
void stepOrPick(QAbstractButton *button, QKeyEvent *event)
{
    // The order of the walk is the order in which the buttons were created, since findChildren
    // lists direct children that way. It matches the order on screen only while entries are
    // created top to bottom.
    QWidget *parent = button->parentWidget();
    const QList<QAbstractButton *> peers =
        parent->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly);
    const qsizetype at = peers.indexOf(button);
    qsizetype to = -1;
    switch (event->key()) {
    // The click ends the dialog through the entry's clicked handler, so nothing may follow it
    // here.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        button->click();
        return;
    case Qt::Key_Down:
        to = at + 1;
        break;
    case Qt::Key_Up:
        to = at - 1;
        break;
    // Swallowed on purpose: the event stays accepted and focus stays put, where a plain button
    // would move it to a neighbour.
    case Qt::Key_Right:
    case Qt::Key_Left:
        break;
    // Ignored keys travel on to the parents, which is how Escape still reaches the dialog.
    default:
        event->ignore();
        return;
    }
    // The walk stops at the ends instead of wrapping: Up on the first entry gives -1, Down on the
    // last of five gives 5, and both leave the focus alone. The tab reason marks the move as made
    // by the keyboard.
    if (to >= 0 && to < peers.size())
        peers[to]->setFocus(Qt::TabFocusReason);
}

// One entry of a list: its lead (emoji or badge) and its label, with the hover backdrop and the
// keyboard's ring.
class ChoiceEntry final : public PaintedButton {
public:
    // The entry keeps its own copy of the choice, so the list it came from may go away while the
    // dialog is open.
    ChoiceEntry(const ErdChoice &choice, const ThemeState &theme, QWidget *parent)
        : PaintedButton(theme, parent), m_choice(choice)
    {
        setObjectName(choice.objectName);
        setText(choice.label);
        setAccessibleName(choice.label);
        setFocusPolicy(Qt::StrongFocus);
        setFixedSize(entryWidth, entryHeight);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Space needs the base class because a button presses on key down and clicks on release;
        // the other keys act at once on the press.
        if (event->key() == Qt::Key_Space)
            PaintedButton::keyPressEvent(event);
        else
            stepOrPick(this, event);
    }

    void paintEvent(QPaintEvent *) override
    {
        const AppColors &colors = theme().colors();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintBackdrop(p, entryRadius, underMouse() || isDown());
        const QRectF lead(entryInset, 0, leadWidth, height());
        if (m_choice.lead == ErdChoice::Lead::emoji) {
            paintEmoji(p, m_choice.leadText, lead, emojiSize);
        } else {
            // Centred in the lead column, which runs from x 12 to 52, so the 36 wide badge spans
            // 14 to 50 and the labels line up whichever lead is used.
            QRectF badge(QPointF(0, 0), badgeSize);
            badge.moveCenter(lead.center());
            QPainterPath path;
            path.addRoundedRect(badge, badgeRadius, badgeRadius);
            p.fillPath(path, colors.toolActiveTint);
            p.setFont(textFont(TextRole::sectionLabel));
            p.setPen(colors.accent);
            p.drawText(badge, Qt::AlignCenter, m_choice.leadText);
        }
        p.setFont(textFont(TextRole::label));
        p.setPen(colors.primaryText);
        // The label starts at 12 + 40 + 12 = 64. The rectangle is as wide as the whole entry and
        // so runs past its right edge, which does not matter for left-aligned text.
        p.drawText(QRectF(lead.right() + entryInset, 0, width(), height()),
                   Qt::AlignLeft | Qt::AlignVCenter, m_choice.label);
    }

private:
    ErdChoice m_choice;
};

// Makes the frame both dialogs share and hands back its layout through the reference, ready for
// the content below the title. The name becomes the prefix of the object name, so "headerColor"
// gives "headerColorDialog".
ThemedDialog *makeDialog(QWidget *over, const ThemeState &theme, const QString &name,
                         const QString &title, QVBoxLayout *&layout)
{
    auto *dialog = new ThemedDialog(over, theme);
    dialog->setObjectName(name + QStringLiteral("Dialog"));
    layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(padding, padding, padding, bottomPadding);
    // No automatic spacing: every gap is added by hand, so a new widget needs its own addSpacing.
    layout->setSpacing(0);
    // The dialog always takes the size its content asks for and cannot be resized by the user.
    // Content added after this call is still counted.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(dialog->makeTitle(title));
    layout->addSpacing(titleGap);
    return dialog;
}

} // namespace

// Opens the dialog and returns at once; the answer comes later through chosen, as the place in
// list.choices or -1 when dismissed. chosen is called without a test, so it must hold a function.
ThemedDialog *askErdChoice(QWidget *over, const ThemeState &theme, ErdChoiceList list,
                           std::function<void(int)> chosen)
{
    const QString name = QString::fromLatin1(list.name);
    QVBoxLayout *layout = nullptr;
    ThemedDialog *dialog = makeDialog(over, theme, name, list.title, layout);

    // The entries get a parent of their own so that stepOrPick, which walks the direct children of
    // that parent, never lands on the cancel button.
    auto *entries = new QWidget(dialog);
    auto *column = new QVBoxLayout(entries);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(entryGap);
    for (std::size_t i = 0; i < list.choices.size(); ++i) {
        auto *entry = new ChoiceEntry(list.choices[i], theme, entries);
        column->addWidget(entry);
        // done() gives the place plus one: zero stays "dismissed".
        QObject::connect(entry, &QAbstractButton::clicked, dialog,
                         [dialog, i] { dialog->done(int(i) + 1); });
        // With the focus on the first entry, the arrows and Return work as soon as the dialog
        // opens.
        if (i == 0)
            dialog->setInitialFocus(entry);
    }
    layout->addWidget(entries);
    layout->addSpacing(buttonsGap);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new TextButton(QStringLiteral("취소"), {}, theme, dialog);
    cancel->setObjectName(name + QStringLiteral("Cancel"));
    QObject::connect(cancel, &QAbstractButton::clicked, dialog, &QDialog::reject);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // Undoes the plus one: the third entry ends with 3 and reports 2, while cancel or Escape ends
    // with 0 and reports -1.
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [chosen = std::move(chosen)](int result) { chosen(result - 1); });
    dialog->open();
    return dialog;
}

// The entries follow allErdRelationTypes one for one, so the place askErdChoice reports is also
// the index into that array. Filtering or sorting here would break that match.
ErdChoiceList relationTypeChoices()
{
    ErdChoiceList list{"relationType", QStringLiteral("관계 타입 선택"), {}};
    for (kivora::ErdRelationType type : kivora::allErdRelationTypes)
        list.choices.push_back(
            {ErdChoice::Lead::badge, toQString(kivora::erdRelationTypeLabel(type)),
             toQString(kivora::erdRelationTypeKoreanName(type)),
             QStringLiteral("relationType_") + toQString(kivora::erdRelationTypeName(type))});
    return list;
}

// Built like the relation types, with an emoji as the lead; a reported place is an index into
// allSqlDbTypes.
ErdChoiceList sqlDialectChoices()
{
    ErdChoiceList list{"sqlDialect", QStringLiteral("SQL 변환 - DB 선택"), {}};
    for (kivora::SqlDbType type : kivora::allSqlDbTypes)
        list.choices.push_back(
            {ErdChoice::Lead::emoji, toQString(kivora::sqlDbTypeIcon(type)),
             toQString(kivora::sqlDbTypeDisplayName(type)),
             QStringLiteral("sqlDialect_") + toQString(kivora::sqlDbTypeName(type))});
    return list;
}

// Unlike askErdChoice, it calls picked only for a real choice; dismissing the dialog leaves the
// caller's colour untouched without a call.
ThemedDialog *showHeaderColorPicker(QWidget *over, const ThemeState &theme,
                                    std::optional<std::int64_t> current,
                                    std::function<void(std::int64_t)> picked)
{
    QVBoxLayout *layout = nullptr;
    ThemedDialog *dialog =
        makeDialog(over, theme, QStringLiteral("headerColor"), QStringLiteral("헤더 색상"), layout);
    constexpr auto palette = std::size_t(kivora::erd::headerPaletteSize);
    std::vector<QColor> colors;
    QStringList names;
    for (std::size_t i = 0; i < palette; ++i) {
        colors.push_back(erdHeaderColor(i));
        // The names count from 1 for people, while the index that is reported counts from 0.
        names << QStringLiteral("헤더 색상 %1").arg(i + 1);
    }
    auto *swatches = new ColorSwatches(std::move(colors), headerSwatches, theme, dialog);
    swatches->setObjectName(QStringLiteral("headerColors"));
    swatches->setSwatchNames(std::move(names));
    // The sign is tested before the cast, since -1 as an unsigned size would be huge. With no
    // value, or one outside the palette, no circle is marked as current.
    if (current && *current >= 0 && *current < std::int64_t(palette))
        swatches->setCurrent(std::size_t(*current));
    QObject::connect(swatches, &ColorSwatches::chosen, dialog,
                     [dialog](std::size_t i) { dialog->done(int(i) + 1); });
    dialog->setInitialFocus(swatches);
    layout->addWidget(swatches, 0, Qt::AlignHCenter);
    // Picking the first circle ends with 1 and reports 0, so a result of 0 can only mean that
    // nothing was picked.
    QObject::connect(dialog, &QDialog::finished, dialog, [picked = std::move(picked)](int result) {
        if (result > 0)
            picked(result - 1);
    });
    dialog->open();
    return dialog;
}
