/*
 * Builds the question's dialog from top to bottom, ties its two buttons to the dialog's own reject
 * and accept, and opens it without waiting. The call has returned by the time an answer comes, so
 * the answer reaches the caller through finished() and the stored callback. Nothing of the
 * Confirmation is read after that return.
 */
#include "widgets/common/confirm_dialog.h"

#include "widgets/common/text_button.h"
#include "widgets/common/themed_dialog.h"
#include "widgets/common/themed_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

TextButton *answerButton(const QString &text, QColor AppColors::*color, const ThemeState &theme,
                         QWidget *parent)
{
    TextButton::Style style;
    style.color = color;
    return new TextButton(text, style, theme, parent);
}

} // namespace

void askToConfirm(QWidget *over, const ThemeState &theme, const Confirmation &question,
                  std::function<void()> onYes)
{
    auto *dialog = new ThemedDialog(over, theme);
    dialog->setObjectName(question.name + QStringLiteral("Dialog"));

    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    ThemedLabel *title = dialog->makeTitle(question.title);
    title->setObjectName(question.name + QStringLiteral("Title"));
    layout->addWidget(title);
    layout->addSpacing(16);

    auto *text = new ThemedLabel(question.text, textFont(TextRole::bodyMedium),
                                 &AppColors::secondaryText, theme, dialog);
    text->setObjectName(question.name + QStringLiteral("Text"));
    // With the 24 margins on both sides, the layout asks for a width of at least 348.
    text->setMinimumWidth(300);
    layout->addWidget(text);
    layout->addSpacing(24);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch();
    TextButton *cancel =
        answerButton(QStringLiteral("취소"), &AppColors::secondaryText, theme, dialog);
    cancel->setObjectName(question.name + QStringLiteral("Cancel"));
    TextButton *accept = answerButton(question.acceptText, question.acceptColor, theme, dialog);
    accept->setObjectName(question.name + QStringLiteral("Accept"));
    buttons->addWidget(cancel);
    buttons->addWidget(accept);
    layout->addLayout(buttons);

    QObject::connect(cancel, &QAbstractButton::clicked, dialog, &QDialog::reject);
    QObject::connect(accept, &QAbstractButton::clicked, dialog, &QDialog::accept);
    // finished() comes with a rejection too, so the result is checked. The callback is kept by the
    // connection until the user answers: whatever it refers to must still exist then, and an empty
    // one would throw on acceptance.
    QObject::connect(dialog, &QDialog::finished, dialog, [onYes = std::move(onYes)](int result) {
        if (result == QDialog::Accepted)
            onYes();
    });
    dialog->setInitialFocus(cancel);
    dialog->open();
}
