/*
 * Opens a dialog with one text field and gives the answer through a callback, as the function
 * returns while the dialog is still open. The buttons and Enter in the field end in accept or
 * reject, and both lead to the dialog's finished signal, the one place where the callback is
 * called.
 */
#include "widgets/design/design_text_dialog.h"

#include "theme/app_fonts.h"
#include "theme/theme_state.h"
#include "widgets/common/composing_line_edit.h"
#include "widgets/common/text_button.h"
#include "widgets/common/themed_dialog.h"
#include "widgets/common/themed_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int padding = 24;
constexpr int bottomPadding = 16;
constexpr int titleGap = 16;
constexpr int fieldGap = 20;
constexpr int fieldWidth = 320;

} // namespace

// `answered` is called without a check, so it must hold a function.
ThemedDialog *askDesignText(QWidget *over, const ThemeState &theme,
                            std::function<void(std::optional<QString>)> answered)
{
    auto *dialog = new ThemedDialog(over, theme);
    dialog->setObjectName(QStringLiteral("designTextDialog"));
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(padding, padding, padding, bottomPadding);
    layout->setSpacing(0);
    // Ties the dialog to the size its layout asks for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(dialog->makeTitle(QStringLiteral("텍스트 입력")));
    layout->addSpacing(titleGap);

    auto *field = new ComposingLineEdit(dialog);
    field->setObjectName(QStringLiteral("designTextInput"));
    field->setPlaceholderText(QStringLiteral("텍스트를 입력하세요"));
    field->setAccessibleName(QStringLiteral("텍스트"));
    field->setFont(textFont(TextRole::bodyMedium));
    field->setFixedWidth(fieldWidth);
    layout->addWidget(field);
    layout->addSpacing(fieldGap);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // Pushes both buttons to the right edge.
    buttons->addStretch();
    auto *cancel = new TextButton(QStringLiteral("취소"), {}, theme, dialog);
    cancel->setObjectName(QStringLiteral("designTextCancel"));
    TextButton::Style accent;
    accent.color = &AppColors::accent;
    auto *add = new TextButton(QStringLiteral("추가"), accent, theme, dialog);
    add->setObjectName(QStringLiteral("designTextAdd"));
    buttons->addWidget(cancel);
    buttons->addWidget(add);
    layout->addLayout(buttons);

    // The text travels in the result's place: Accepted carries the field, anything else nothing.
    QObject::connect(cancel, &QAbstractButton::clicked, dialog, &QDialog::reject);
    QObject::connect(add, &QAbstractButton::clicked, dialog, &QDialog::accept);
    QObject::connect(field, &QLineEdit::returnPressed, dialog, &QDialog::accept);
    // The dialog is also the context, so the connection ends with it. The field is its child,
    // which keeps the captured pointer valid for as long as the signal can arrive.
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [field, answered = std::move(answered)](int result) {
                         if (result == QDialog::Accepted)
                             answered(field->shownText());
                         else
                             answered(std::nullopt);
                     });
    dialog->setInitialFocus(field);
    // Returns at once instead of waiting for an answer, so the connections above have to be in
    // place first.
    dialog->open();
    return dialog;
}
