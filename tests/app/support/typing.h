#pragma once

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QString>
#include <QWidget>

#include <string>

// What an input method hands over when a syllable (or any text) is committed: the way Hangul
// reaches a field, which QTest::keyClicks cannot type.
inline void commitText(QWidget *widget, const QString &text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(widget, &commit);
}

// The controller's UTF-8 text as Qt compares it.
inline QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}
