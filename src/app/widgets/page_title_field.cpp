#include "widgets/page_title_field.h"

#include "theme/app_fonts.h"

#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>

namespace {

constexpr qreal titleLineHeight = 1.2;

QTextDocument *titleDocument()
{
    auto *document = new QTextDocument; // the field takes it as its child
    const QFont font = textFont(TextRole::pageTitle);
    prepareTextDocument(*document, font, font.pixelSize() * titleLineHeight);
    return document;
}

} // namespace

PageTitleField::PageTitleField(QWidget *parent)
    : WrappingTextField(titleDocument(), textFont(TextRole::pageTitle), 0, parent)
{
    setObjectName(QStringLiteral("pageTitleField"));
    setRecorded(true);
    document()->setParent(this);
    setPlaceholder(QStringLiteral("제목 없음"));
    setTabChangesFocus(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(this, &WrappingTextField::textHeightChanged, this, &QWidget::updateGeometry);
}

void PageTitleField::setText(std::string_view utf8)
{
    replaceText(utf8);
    moveCursor(QTextCursor::End);
    updateGeometry(); // the layout asks again how tall the new text is
}

int PageTitleField::heightForWidth(int width) const
{
    // Asked by the layout for the width it is about to give: the text wraps there at once.
    return const_cast<PageTitleField *>(this)->textHeight(std::max(1, width));
}

QSize PageTitleField::sizeHint() const
{
    // As wide as the field is: a layout asks the height for the width of the hint, and any
    // other width than the one the text is wrapped at lays all of it out again.
    const int hintWidth = width() > 0 ? width() : QTextEdit::sizeHint().width();
    return {hintWidth, heightForWidth(hintWidth)};
}

QSize PageTitleField::minimumSizeHint() const
{
    return {0, heightForWidth(std::max(1, width()))};
}

void PageTitleField::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    WrappingTextField::keyPressEvent(event);
}

QString PageTitleField::insertableText(const QString &given) const
{
    QString text = given;
    for (QChar &c : text)
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    return text;
}
