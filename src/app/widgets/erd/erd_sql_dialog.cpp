// "SQL 변환 결과": the generated text, selectable, with a button that copies it.

#include "widgets/erd/erd_dialogs.h"

#include "platform/clipboard.h"
#include "theme/app_fonts.h"
#include "theme/emoji_cache.h"
#include "theme/icons.h"
#include "theme/theme_state.h"
#include "utils/text.h"
#include "widgets/common/icon_button.h"
#include "widgets/common/text_button.h"
#include "widgets/common/themed_dialog.h"
#include "widgets/common/themed_divider.h"
#include "widgets/common/themed_label.h"
#include "widgets/common/thin_scroll_bar.h"
#include "widgets/common/toast.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace {

constexpr int minimumWidth = 480;
constexpr int maximumWidth = 720;
constexpr int maximumHeight = 600;
constexpr int padding = 20;
constexpr int rowGap = 12;
constexpr int iconSize = 20;
constexpr int codePadding = 12;
constexpr int lineHeightPercent = 160;
constexpr int copiedMs = 2000;

// The emoji of the dialect at the head of the title.
class DialectIcon final : public QWidget {
public:
    DialectIcon(QString emoji, QWidget *parent) : QWidget(parent), m_emoji(std::move(emoji))
    {
        // The square is 28 pixels a side, 8 more than the emoji, because painting is clipped to
        // the widget and a glyph may need room beyond its nominal size.
        setFixedSize(iconSize + 8, iconSize + 8);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        paintEmoji(p, m_emoji, rect(), iconSize);
    }

private:
    QString m_emoji;
};

// Builds the read-only view and fixes its size from the text itself. The order matters: the font
// is set before it is measured, and the text is there before the line height is applied. The view
// keeps a reference to `theme` for later colour changes, so the theme must outlive it.
QTextEdit *makeCodeView(const QString &sql, const ThemeState &theme, QWidget *parent)
{
    auto *code = new QTextEdit(parent);
    code->setObjectName(QStringLiteral("sqlText"));
    code->setReadOnly(true);
    // Comes after setReadOnly, which sets interaction flags of its own. Selection by keyboard is
    // added here so that the text can be reached without a mouse.
    code->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    code->setLineWrapMode(QTextEdit::NoWrap);
    code->setFrameShape(QFrame::NoFrame);
    // An always present bar keeps the room for the text the same whether or not the SQL overflows.
    code->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    code->setFont(textFont(TextRole::sqlCode));
    code->document()->setDocumentMargin(codePadding);
    code->setPlainText(sql);
    // Line height belongs to each text block, and setPlainText makes one block per line, so the
    // whole document is selected once the text is in. Merging changes the line height and leaves
    // the other block properties alone.
    QTextCursor all(code->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat lines;
    lines.setLineHeight(lineHeightPercent, QTextBlockFormat::ProportionalHeight);
    all.mergeBlockFormat(lines);
    useThinScrollBar(code, theme, &AppColors::searchChevron, 4);
    // Starts from the view's current palette and replaces four roles, so the remaining roles keep
    // their values.
    auto applyColors = [code, &theme] {
        QPalette palette = code->palette();
        palette.setColor(QPalette::Base, theme.colors().sqlCodeBg);
        palette.setColor(QPalette::Text, theme.colors().sqlCodeText);
        palette.setColor(QPalette::Highlight, theme.colors().accent);
        palette.setColor(QPalette::HighlightedText, theme.colors().onAccent);
        code->setPalette(palette);
    };
    // The signal reports later changes only, so the first colours are set by hand. With `code` as
    // the context object, the connection ends when the view is destroyed.
    applyColors();
    QObject::connect(&theme, &ThemeState::changed, code, applyColors);

    // As wide as the longest line and as tall as the text, within what the dialog allows.
    const QFontMetrics metrics(code->font());
    // Lines do not wrap, so the longest one decides the width. An empty text splits into one empty
    // line and leaves this at 0.
    int longest = 0;
    for (const QString &line : sql.split(QLatin1Char('\n')))
        longest = std::max(longest, metrics.horizontalAdvance(line));
    const int lineCount = int(sql.count(QLatin1Char('\n'))) + 1;
    // The limits work out at 440 and 680. A longest line of 500 gives 500 + 24 + 16 = 540; one of
    // 900 gives 940, is cut to 680 and scrolls sideways.
    const int width = std::clamp(longest + 2 * codePadding + 16, minimumWidth - 2 * padding,
                                 maximumWidth - 2 * padding);
    // Multiplying before the integer division keeps the fraction until the end: 10 lines of 18
    // pixels give 28800 / 100 = 288, plus 24 is 312. The result stays between 120 and 460, beyond
    // which the text scrolls.
    const int height =
        std::clamp(lineCount * metrics.height() * lineHeightPercent / 100 + 2 * codePadding, 120,
                   maximumHeight - 140);
    // Minimum and maximum height are equal, so the height is fixed, while the width may still grow
    // with the dialog.
    code->setMinimumSize(width, height);
    code->setMaximumHeight(height);
    return code;
}

} // namespace

// Builds the dialog, opens it and returns while it is still showing. `clipboard` may be null,
// which is dealt with when the button is pressed. The clipboard and the theme are kept by pointer
// and reference, so both must outlive the dialog.
ThemedDialog *showSqlOutputDialog(QWidget *over, const ThemeState &theme, kivora::SqlDbType type,
                                  const QString &sql, kivora::Clipboard *clipboard)
{
    auto *dialog = new ThemedDialog(over, theme);
    dialog->setObjectName(QStringLiteral("sqlOutputDialog"));
    dialog->setMinimumWidth(minimumWidth);
    dialog->setMaximumSize(maximumWidth, maximumHeight);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(padding, rowGap, rowGap, rowGap);
    top->setSpacing(8);
    top->addWidget(new DialectIcon(toQString(kivora::sqlDbTypeIcon(type)), dialog));
    ThemedLabel *title = dialog->makeTitle(QStringLiteral("SQL 변환 결과 — ") +
                                           toQString(kivora::sqlDbTypeDisplayName(type)));
    title->setObjectName(QStringLiteral("sqlOutputTitle"));
    // The stretch gives the title the spare width, which holds the close button at the right edge.
    top->addWidget(title, 1);
    auto *close = new IconButton(
        Icon::close, {28, 18, &AppColors::icon, &AppColors::primaryText, 6}, theme, dialog);
    close->setObjectName(QStringLiteral("sqlOutputClose"));
    // The button shows an icon and no words, so the tooltip names it for the pointer and the
    // accessible name for screen readers.
    close->setToolTip(QStringLiteral("닫기"));
    close->setAccessibleName(QStringLiteral("닫기"));
    close->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(close, &QAbstractButton::clicked, dialog, &QDialog::reject);
    top->addWidget(close);
    layout->addLayout(top);

    layout->addWidget(new ThemedDivider(&AppColors::dialogBorder, theme, dialog));
    QTextEdit *code = makeCodeView(sql, theme, dialog);
    layout->addWidget(code, 1);
    layout->addWidget(new ThemedDivider(&AppColors::dialogBorder, theme, dialog));

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(padding, rowGap, padding, rowGap);
    bottom->setSpacing(8);
    bottom->addStretch();
    TextButton::Style filled;
    filled.font = TextRole::labelLarge;
    filled.color = &AppColors::onAccent;
    filled.filled = true;
    filled.icon = Icon::contentCopy;
    filled.iconSize = 16;
    filled.iconGap = 6;
    auto *copy = new TextButton(QStringLiteral("SQL 복사"), filled, theme, dialog);
    copy->setObjectName(QStringLiteral("sqlCopyButton"));
    bottom->addWidget(copy);
    auto *done = new TextButton(QStringLiteral("닫기"), {}, theme, dialog);
    done->setObjectName(QStringLiteral("sqlOutputDone"));
    QObject::connect(done, &QAbstractButton::clicked, dialog, &QDialog::reject);
    bottom->addWidget(done);
    layout->addLayout(bottom);

    // "복사됨" stays until two seconds after the last press. An animation rather than a timer, so
    // it runs on the clock of every other timed change of the screens (a pause animation would
    // not: Qt waits for one on a timer of its own).
    auto *copied = new QVariantAnimation(copy);
    // The value running from 0 to 1 is not read; what counts is the finished signal after the
    // duration.
    copied->setStartValue(0.0);
    copied->setEndValue(1.0);
    copied->setDuration(copiedMs);
    QObject::connect(copied, &QAbstractAnimation::finished, copy,
                     [copy] { copy->setContent(QStringLiteral("SQL 복사"), Icon::contentCopy); });
    // Without a clipboard the handler leaves before the label changes, so "복사됨" follows only a
    // call to setText. `sql` is captured by value because the caller's string may be gone by the
    // time of the press.
    QObject::connect(copy, &QAbstractButton::clicked, dialog,
                     [dialog, copy, copied, clipboard, sql, &theme] {
                         if (!clipboard) {
                             showTopRightToast(dialog->window(), theme, ToastType::error,
                                               QStringLiteral("복사 실패"),
                                               QStringLiteral("클립보드를 사용할 수 없습니다"));
                             return;
                         }
                         clipboard->setText(toStdString(sql));
                         copy->setContent(QStringLiteral("복사됨"), Icon::check);
                         // start() does nothing on a running animation, so it is stopped first,
                         // and stop() does not emit finished. Presses at 0 and 1500 ms bring the
                         // old label back at 3500 ms.
                         copied->stop();
                         copied->start();
                     });
    dialog->setInitialFocus(copy);
    dialog->open();
    return dialog;
}
