// Editing a card's texts in place: one text field, laid over the text being edited at the
// canvas's zoom, and only while it is edited. Every change is written into the diagram and
// reported, composition and caret stay the field's own, and nothing the canvas does while the
// user types sets the field's text.

#include "widgets/erd/erd_canvas.h"

#include "theme/app_fonts.h"
#include "theme/palettes.h"
#include "theme/theme_state.h"
#include "utils/text.h"
#include "widgets/common/composing_line_edit.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>

using kivora::erd::CardTextSlot;

namespace {

TextRole slotRole(const kivora::ErdEntity &entity, CardTextSlot slot)
{
    switch (slot.kind) {
    case CardTextSlot::Kind::entityName:
        return TextRole::erdEntityName;
    case CardTextSlot::Kind::fieldName:
        return slot.field < entity.fields.size() && entity.fields[slot.field].isPrimary
                   ? TextRole::erdKeyFieldName
                   : TextRole::erdFieldName;
    case CardTextSlot::Kind::fieldType:
        break;
    }
    return TextRole::erdFieldType;
}

} // namespace

std::optional<std::size_t> ErdCanvas::editedEntityIndex() const
{
    if (!m_editing)
        return std::nullopt;
    // The index it had, unless the list moved under it; then the first with its id.
    const auto &entities = data().entities;
    if (m_editing->entity < entities.size() &&
        entities[m_editing->entity].id == m_editing->entityId)
        return m_editing->entity;
    const auto it = std::find_if(entities.begin(), entities.end(), [&](const kivora::ErdEntity &e) {
        return e.id == m_editing->entityId;
    });
    if (it == entities.end())
        return std::nullopt;
    return std::size_t(it - entities.begin());
}

const std::string *ErdCanvas::slotText(std::size_t entity, CardTextSlot slot) const
{
    if (entity >= data().entities.size())
        return nullptr;
    const kivora::ErdEntity &e = data().entities[entity];
    if (slot.kind == CardTextSlot::Kind::entityName)
        return &e.name;
    if (slot.field >= e.fields.size())
        return nullptr;
    return slot.kind == CardTextSlot::Kind::fieldName ? &e.fields[slot.field].name
                                                      : &e.fields[slot.field].type;
}

kivora::Rect ErdCanvas::slotRect(std::size_t entity, CardTextSlot slot) const
{
    const kivora::erd::CardLayout &card = m_layout.cards()[entity];
    if (slot.kind == CardTextSlot::Kind::entityName)
        return card.name;
    const kivora::erd::FieldRowLayout &row = card.fields[slot.field];
    return slot.kind == CardTextSlot::Kind::fieldName ? row.name : row.type;
}

void ErdCanvas::editText(std::size_t entity, CardTextSlot slot, bool selectAll)
{
    if (!m_editable || m_relationMode || !slotText(entity, slot))
        return;
    const kivora::ErdEntity &e = data().entities[entity];
    if (!m_editor) {
        m_editor = new ComposingLineEdit(this);
        m_editor->setObjectName(QStringLiteral("erdTextEditor"));
        m_editor->setRecorded(true);
        m_editor->setFrame(false);
        m_editor->setAttribute(Qt::WA_MacShowFocusRect, false);
        // A secondary click on the text opens the card's menu, as on the rest of the card.
        m_editor->setContextMenuPolicy(Qt::NoContextMenu);
        m_editor->installEventFilter(this);
        connect(m_editor, &QLineEdit::textEdited, this, &ErdCanvas::applyEditedText);
    }
    m_editing = Editing{e.id, entity, slot,
                        slot.kind == CardTextSlot::Kind::entityName ? std::string()
                                                                    : e.fields[slot.field].id};
    m_editor->setText(toQString(*slotText(entity, slot)));
    placeEditor();
    m_editor->show();
    m_editor->setFocus(Qt::OtherFocusReason);
    if (selectAll)
        m_editor->selectAll();
    else
        m_editor->end(false);
    setKeyEntity(entity);
    update();
}

void ErdCanvas::stopEditing()
{
    if (!m_editing)
        return;
    m_editing.reset();
    if (m_editor) {
        // Hiding the focused field would hand the keyboard to the next widget of the window.
        if (m_editor->hasFocus())
            setFocus(Qt::OtherFocusReason);
        m_editor->hide();
    }
    update();
}

QLineEdit *ErdCanvas::textEditor() const
{
    return m_editing ? m_editor : nullptr;
}

void ErdCanvas::placeEditor()
{
    if (!m_editing || !m_editor)
        return;
    const std::optional<std::size_t> entity = editedEntityIndex();
    std::optional<CardTextSlot> slot;
    if (entity) {
        slot = m_editing->slot;
        if (slot->kind != CardTextSlot::Kind::entityName) {
            // Columns may have moved up or down since; the field keeps its id.
            const auto &fields = data().entities[*entity].fields;
            const auto it = std::find_if(fields.begin(), fields.end(),
                                         [&](const auto &f) { return f.id == m_editing->fieldId; });
            if (it == fields.end())
                slot.reset();
            else
                slot->field = std::size_t(it - fields.begin());
        }
    }
    if (!slot || *entity >= m_layout.cards().size()) {
        stopEditing();
        return;
    }
    m_editing->entity = *entity;
    m_editing->slot = *slot;

    const kivora::ErdEntity &e = data().entities[*entity];
    QFont font = textFont(slotRole(e, *slot));
    font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * m_view.scale))));
    m_editor->setFont(font);
    const AppColors &colors = m_theme.colors();
    const QColor &text = slot->kind == CardTextSlot::Kind::entityName  ? colors.erdHeaderText
                         : slot->kind == CardTextSlot::Kind::fieldName ? colors.erdFieldText
                                                                       : colors.erdMutedText;
    m_editor->setPalette(fieldPalette(m_editor->palette(), colors, text, colors.hintText));
    m_editor->setAlignment(slot->kind == CardTextSlot::Kind::fieldType ? Qt::AlignRight
                                                                       : Qt::AlignLeft);
    m_editor->setTextMargins(0, 0, 0, 0);
    QRect area = toWidget(slotRect(*entity, *slot)).toAlignedRect();
    if (slot->kind == CardTextSlot::Kind::fieldType) {
        // A type being edited shows whole: the field reaches left over the name as far as the
        // type needs, up to the row's first text.
        const QRect row = toWidget(m_layout.cards()[*entity].fields[slot->field].name)
                              .toAlignedRect();
        const int needed = QFontMetrics(font).horizontalAdvance(m_editor->text()) +
                           2 * ErdPainter::textInset + 4;
        area.setLeft(std::max(row.left(), std::min(area.left(), area.right() - needed)));
        // Over the name it covers, on the card's own ground.
        QPalette covering = m_editor->palette();
        covering.setColor(QPalette::Base, colors.erdCardBg);
        m_editor->setPalette(covering);
    }
    m_editor->setGeometry(area);
}

void ErdCanvas::applyEditedText(const QString &text)
{
    const std::optional<std::size_t> entity = editedEntityIndex();
    if (!entity)
        return;
    placeEditor(); // finds the slot again, should the columns have moved
    if (!m_editing)
        return;
    if (!slotText(*entity, m_editing->slot))
        return;
    // A key is saved at once, and joins the keys around it into one step of the history.
    const std::string &entityId = data().entities[*entity].id;
    switch (m_editing->slot.kind) {
    case CardTextSlot::Kind::entityName:
        m_document.renameEntity(entityId, toStdString(text));
        break;
    case CardTextSlot::Kind::fieldName:
        m_document.changeField(entityId, m_editing->fieldId, {.name = toStdString(text)},
                               kivora::CanvasEdit::typing);
        break;
    case CardTextSlot::Kind::fieldType:
        m_document.changeField(entityId, m_editing->fieldId, {.type = toStdString(text)},
                               kivora::CanvasEdit::typing);
        break;
    }
}

bool ErdCanvas::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_editor || !m_editing)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab: {
            // Tab and Shift+Tab walk the card's name and type fields.
            const bool forward =
                key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
            const std::size_t entity = m_editing->entity;
            const CardTextSlot next = kivora::erd::nextTextSlot(
                m_editing->slot, data().entities[entity].fields.size(), forward);
            editText(entity, next, true);
            return true;
        }
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Every keystroke is saved already: leaving keeps what was typed.
            stopEditing();
            return true;
        default:
            break;
        }
    } else if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // A menu or another window taking the keyboard for a moment does not end the editing.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            stopEditing();
    }
    return QWidget::eventFilter(watched, event);
}
