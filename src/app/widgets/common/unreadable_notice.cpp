#include "widgets/common/unreadable_notice.h"

#include "theme/app_fonts.h"
#include "theme/theme_state.h"
#include "widgets/common/panel_paint.h"
#include "widgets/common/question_dialog.h"
#include "widgets/common/text_button.h"
#include "widgets/common/themed_label.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int noticeWidth = 380;
constexpr int noticePadding = 24;
constexpr qreal panelRadius = 12;

} // namespace

UnreadableNotice::UnreadableNotice(const ThemeState &theme, const Texts &texts,
                                   const QString &reason, QWidget *parent)
    : QWidget(parent), m_theme(theme), m_texts(texts)
{
    const QString prefix = QString::fromLatin1(texts.prefix);
    setObjectName(prefix + QStringLiteral("UnreadableNotice"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(noticePadding, noticePadding, noticePadding, noticePadding);
    column->setSpacing(8);
    auto *title = new ThemedLabel(texts.title, textFont(TextRole::titleLarge),
                                  &AppColors::primaryText, theme, this);
    title->setObjectName(prefix + QStringLiteral("UnreadableTitle"));
    column->addWidget(title);
    auto *text =
        new ThemedLabel(texts.text + QLatin1Char('\n') + reason, textFont(TextRole::bodySmall),
                        &AppColors::secondaryText, theme, this);
    text->setObjectName(prefix + QStringLiteral("UnreadableText"));
    text->setWordWrap(true);
    column->addWidget(text);
    column->addSpacing(8);
    TextButton::Style filled;
    filled.font = TextRole::labelLarge;
    filled.color = &AppColors::onAccent;
    filled.filled = true;
    m_start = new TextButton(texts.start, filled, theme, this);
    m_start->setObjectName(QString::fromLatin1(texts.startName));
    column->addWidget(m_start, 0, Qt::AlignRight);
    setFixedWidth(noticeWidth);
    setFixedHeight(heightForWidth(noticeWidth) > 0 ? heightForWidth(noticeWidth)
                                                   : sizeHint().height());
    connect(m_start, &QAbstractButton::clicked, this, &UnreadableNotice::askToStart);
    connect(&theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
}

void UnreadableNotice::askToStart()
{
    // The question takes its names while it is made.
    const QByteArray prefix(m_texts.prefix);
    const QByteArray question = prefix + "StartNew";
    const QByteArray cancel = prefix + "StartNewCancel";
    const QByteArray accept = prefix + "StartNewAccept";
    Question ask{question.constData(),
                 m_texts.question,
                 m_texts.questionText,
                 {{QStringLiteral("취소"), cancel.constData()},
                  {QStringLiteral("새로 시작"), accept.constData(), &AppColors::accent}}};
    askQuestion(this, m_theme, std::move(ask), [self = QPointer(this)](int answer) {
        if (answer == 1 && self)
            emit self->startConfirmed();
    });
}

void UnreadableNotice::paintEvent(QPaintEvent *)
{
    const AppColors &colors = m_theme.colors();
    QPainter p(this);
    paintPanel(p, rect(), panelRadius, colors.dialogBackground, colors.dialogBorder);
}
