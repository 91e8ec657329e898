/*
 * Turns a Question into a ThemedDialog holding a column of title, sentence and button row, opens
 * it and returns without waiting. A closing button ends the dialog with its index plus one, and
 * the finished handler takes the one off again, so a result of 0 reaches the callback as -1.
 * Buttons that keep the dialog open call the callback directly, so it can run several times for
 * one dialog. The two functions share no state but the object names: setQuestionText finds the
 * label through them.
 */
#include "widgets/common/question_dialog.h"

#include "theme/app_fonts.h"
#include "theme/theme_state.h"
#include "widgets/common/text_button.h"
#include "widgets/common/themed_dialog.h"
#include "widgets/common/themed_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int padding = 24;
constexpr int bottomPadding = 16;
constexpr int titleGap = 16;
constexpr int textGap = 24;
constexpr int buttonGap = 8;
constexpr int textMinimumWidth = 300;
constexpr int textMaximumWidth = 420;
// A dialog sized by the window still leaves its text room for a few words.
constexpr int textShareMinimumWidth = 200;

} // namespace

ThemedDialog *askQuestion(QWidget *over, const ThemeState &theme, Question question,
                          std::function<void(int answer)> answered)
{
    auto *dialog = new ThemedDialog(over, theme);
    const QString name = QString::fromLatin1(question.name);
    dialog->setObjectName(name + QStringLiteral("Dialog"));

    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(padding, padding, padding, bottomPadding);
    layout->setSpacing(0);
    // The dialog is held at the layout's size hint, so it follows a sentence replaced while it is
    // open.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    ThemedLabel *title = dialog->makeTitle(question.title);
    title->setObjectName(name + QStringLiteral("Title"));
    layout->addWidget(title);
    layout->addSpacing(titleGap);

    auto *text = new ThemedLabel(question.text, textFont(TextRole::bodyMedium),
                                 &AppColors::secondaryText, theme, dialog);
    text->setObjectName(name + QStringLiteral("Text"));
    text->setWordWrap(true);
    if (question.windowShare > 0) {
        // The share covers the whole dialog, so paddings and frame come off before the text gets
        // its width: half of a 1000 wide window, with no frame, leaves 500 - 48 = 452. It is
        // worked out once, so a later change of the window's size does not reach it.
        const QMargins frame = dialog->contentsMargins();
        const int share = qRound(over->window()->width() * question.windowShare) - 2 * padding -
                          frame.left() - frame.right();
        text->setFixedWidth(std::max(textShareMinimumWidth, share));
    } else {
        text->setMinimumWidth(textMinimumWidth);
        text->setMaximumWidth(textMaximumWidth);
    }
    layout->addWidget(text);
    layout->addSpacing(textGap);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(buttonGap);
    buttons->addStretch();
    std::vector<TextButton *> made;
    for (std::size_t i = 0; i < question.answers.size(); ++i) {
        const Question::Answer &answer = question.answers[i];
        TextButton::Style style;
        style.color = answer.color;
        if (answer.fill) {
            style.filled = true;
            style.fill = answer.fill;
        }
        auto *button = new TextButton(answer.text, style, theme, dialog);
        button->setObjectName(QString::fromLatin1(answer.objectName));
        buttons->addWidget(button);
        // done() gives the answer's place plus one: zero stays "dismissed".
        if (answer.keepsOpen)
            QObject::connect(button, &QAbstractButton::clicked, dialog,
                             [answered, i] { answered(int(i)); });
        else
            QObject::connect(button, &QAbstractButton::clicked, dialog,
                             [dialog, i] { dialog->done(int(i) + 1); });
        made.push_back(button);
    }
    layout->addLayout(buttons);

    // The callback is moved here, after the loop has copied it into the buttons that keep the
    // dialog open; moving it earlier would leave those copies empty. A result of 2 reports answer
    // 1.
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [answered = std::move(answered)](int result) { answered(result - 1); });
    // With an index outside the list, or no answers at all, no initial focus is set here.
    if (question.initialAnswer >= 0 && std::size_t(question.initialAnswer) < made.size())
        dialog->setInitialFocus(made[std::size_t(question.initialAnswer)]);
    dialog->open();
    return dialog;
}

void setQuestionText(ThemedDialog *dialog, const QString &text)
{
    // Six is the length of "Dialog": "removeDialog" becomes "remove", then "removeText". The
    // dialog must therefore keep the object name it was given, and nothing happens when no label
    // matches.
    if (auto *label = dialog->findChild<ThemedLabel *>(dialog->objectName().chopped(6) +
                                                       QStringLiteral("Text")))
        label->setText(text);
}
