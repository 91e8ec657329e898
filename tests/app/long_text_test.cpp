// The unit under test first: moc reads this file, and it trips over the standard library's
// <concepts> in the core headers unless a Qt header has come before them.
#include "widgets/common/wrapping_text_field.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

namespace {

// Longer than any paragraph a document is given, and than what it shows at first.
constexpr int longestParagraph = 2000;
constexpr int shownAtFirst = 100'000;

QString repeated(const QString &piece, int letters)
{
    QString text;
    while (text.size() < letters)
        text += piece;
    return text;
}

int longestParagraphOf(const QTextDocument &document)
{
    int longest = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        longest = std::max(longest, block.length() - 1);
    return longest;
}

// How a text reaches its document: as a QString, as UTF-8 the store holds, of which only the
// part shown is converted, or as UTF-8 the document keeps for the part it does not show.
enum class Handed { asQString, asUtf8, asOwnedUtf8 };

// A field over its own document, shown at a width where long lines wrap.
struct Field {
    explicit Field(const QString &text, Handed handed = Handed::asQString)
    {
        prepareTextDocument(document, QFont(), 20);
        std::string utf8 = text.toStdString();
        switch (handed) {
        case Handed::asQString:
            replaceDocumentText(document, text);
            break;
        case Handed::asUtf8:
            replaceDocumentText(document, std::string_view(utf8));
            break;
        case Handed::asOwnedUtf8:
            replaceDocumentText(document, std::move(utf8));
            break;
        }
        field.resize(600, field.textHeight(600));
        field.show();
        // What the store makes of the field's reports: each change applied to the text it had.
        mirror = text.toStdString();
        QObject::connect(&field, &WrappingTextField::textEdited,
                         [this](const kivora::TextSplice &change) {
                             kivora::applyTextSplice(mirror, change);
                             ++edits;
                         });
    }
    // The changes reported so far made the text the field has.
    bool reportedWhole() const { return QString::fromStdString(mirror) == documentText(document); }
    // Puts the caret `offset` letters into the document (not the text: the paragraphs count one
    // each between them).
    void caretAt(int offset)
    {
        QTextCursor cursor = field.textCursor();
        cursor.setPosition(offset);
        field.setTextCursor(cursor);
    }

    QTextDocument document;
    WrappingTextField field{&document, QFont(), 600};
    std::string mirror;
    int edits = 0;
};

// The text comes back as written, from paragraphs no longer than a piece, before and after the
// rest is shown.
void textComesBackWhole(Field &f, const QString &text)
{
    QCOMPARE(documentText(f.document), text);
    QVERIFY(longestParagraphOf(f.document) <= longestParagraph);
    QVERIFY(f.document.characterCount() - 1 <=
            shownAtFirst + text.count(u'\n') + shownAtFirst / (longestParagraph - 200));
    // Showing the rest changes the text as little as opening it did.
    while (f.field.showMoreText())
        ;
    QCOMPARE(hiddenTextLength(f.document), 0);
    QCOMPARE(documentText(f.document), text);
    QVERIFY(longestParagraphOf(f.document) <= longestParagraph);
}

} // namespace

class LongTextTest final : public QObject {
    Q_OBJECT
private slots:
    void anyTextComesBackAsWrittenFromParagraphsNoLongerThanAPiece_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("lines, empty ones among them") << QStringLiteral("a\n\nb c\n");
        QTest::newRow("one long line without spaces") << repeated(QStringLiteral("abc"), 7001);
        QTest::newRow("one long line with spaces") << repeated(QStringLiteral("ab cd "), 9000);
        // Surrogate pairs, a family joined by zero-width joiners and decomposed Hangul: no
        // piece may end inside one of them.
        QTest::newRow("emoji and jamo")
            << repeated(QStringLiteral("😀👨‍👩‍👧한\u1100\u1161\u11A8"), 9000);
        QTest::newRow("long lines between short ones") << QStringLiteral("start\n") +
                                                              repeated(QStringLiteral("x"), 4500) +
                                                              QStringLiteral("\n\nend");
        QTest::newRow("beyond what is shown at first")
            << repeated(QStringLiteral("가나다 라마"), shownAtFirst + 50'000);
        QTest::newRow("emoji beyond what is shown at first")
            << repeated(QStringLiteral("😀👨‍👩‍👧한 "), shownAtFirst / 5);
    }
    void anyTextComesBackAsWrittenFromParagraphsNoLongerThanAPiece()
    {
        QFETCH(QString, text);
        for (const Handed handed : {Handed::asQString, Handed::asUtf8, Handed::asOwnedUtf8}) {
            Field f(text, handed);
            textComesBackWhole(f, text);
            if (QTest::currentTestFailed())
                return;
        }
    }
    void editsInsideALongLineChangeOnlyWhatWasTyped()
    {
        const QString text = repeated(QStringLiteral("0123456789"), 5000);
        Field f(text);
        QVERIFY(f.document.blockCount() > 1);
        const int inSecondPiece = f.document.begin().next().position() + 10;
        const int letter = inSecondPiece - 1; // one paragraph break before it

        // A line break typed inside a piece is one the user wants: it stays in the text.
        f.caretAt(inSecondPiece);
        QTest::keyClick(&f.field, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(documentText(f.document), text.left(letter) + u'\n' + text.mid(letter));
        QVERIFY(f.reportedWhole());
        f.field.undo();
        QCOMPARE(documentText(f.document), text);
        QVERIFY(f.reportedWhole());

        // So are the line breaks of pasted text.
        QGuiApplication::clipboard()->setText(QStringLiteral("x\ny"));
        f.caretAt(inSecondPiece);
        f.field.paste();
        QCOMPARE(documentText(f.document),
                 text.left(letter) + QStringLiteral("x\ny") + text.mid(letter));
        QVERIFY(f.reportedWhole());
        f.field.undo();
        QCOMPARE(documentText(f.document), text);
        QVERIFY(f.reportedWhole());

        // Deleting across the join of two pieces and undoing it gives the line back whole.
        QTextCursor across = f.field.textCursor();
        across.setPosition(inSecondPiece - 20);
        across.setPosition(inSecondPiece, QTextCursor::KeepAnchor);
        f.field.setTextCursor(across);
        QTest::keyClick(&f.field, Qt::Key_Delete);
        QCOMPARE(documentText(f.document), text.left(letter - 19) + text.mid(letter));
        QVERIFY(f.reportedWhole());
        f.field.undo();
        QCOMPARE(documentText(f.document), text);
        QVERIFY(f.reportedWhole());

        // An emoji replaced by one that shares its first surrogate: the change takes in the
        // whole letter, never half of it.
        f.caretAt(0);
        f.field.insertPlainText(QStringLiteral("😀"));
        QTextCursor emoji = f.field.textCursor();
        emoji.setPosition(0);
        emoji.setPosition(2, QTextCursor::KeepAnchor);
        f.field.setTextCursor(emoji);
        f.field.insertPlainText(QStringLiteral("😁"));
        QVERIFY(f.reportedWhole());
    }

    void theRestOfAVeryLongTextIsShownOnAClickAndKeepsWhatWasTyped()
    {
        const QString text = repeated(QStringLiteral("abc "), shownAtFirst * 3);
        Field f(text);
        const qsizetype hidden = hiddenTextLength(f.document);
        QVERIFY(hidden > 0);

        // Each key reports what it changed, which is all the store needs: the part not shown
        // follows unchanged.
        f.caretAt(0);
        QTest::keyClicks(&f.field, QStringLiteral("new "));
        QCOMPARE(f.edits, 4);
        QCOMPARE(QString::fromStdString(f.mirror), QStringLiteral("new ") + text);

        const int before = f.field.textHeight(600);
        f.field.resize(600, before);
        // The line that offers the rest is the field's last.
        QTest::mouseClick(f.field.viewport(), Qt::LeftButton, {}, QPoint(10, before - 5));
        QVERIFY(hiddenTextLength(f.document) < hidden);
        QVERIFY(f.field.textHeight(600) > before);
        QCOMPARE(documentText(f.document), QStringLiteral("new ") + text);
        QVERIFY(f.reportedWhole());
        // Typing after the part that was hidden is a change there alone.
        QTextCursor end = f.field.textCursor();
        end.movePosition(QTextCursor::End);
        f.field.setTextCursor(end);
        QTest::keyClicks(&f.field, QStringLiteral("!"));
        QVERIFY(f.reportedWhole());
        // Showing more, or the owner putting another text in, is no edit.
        f.field.replaceText(text.toStdString());
        QCOMPARE(f.edits, 5);
    }
};

QTEST_MAIN(LongTextTest)
#include "long_text_test.moc"
