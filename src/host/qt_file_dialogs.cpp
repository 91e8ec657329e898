/*
 * Implements the save, open and folder dialogs with Qt's static file dialog functions. Each call
 * converts its UTF-8 arguments to QString, starts in the home folder, and blocks until the user is
 * done. The answer then goes through one shared conversion to an encoded path or nothing.
 */
#include "qt_file_dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QStringList>

namespace {

// What the filter calls the files of the first extension: the format's own name.
QString formatName(const std::string &extension)
{
    if (extension == "md")
        return QStringLiteral("Markdown");
    if (extension == "ics")
        return QStringLiteral("iCalendar");
    // Other extensions are shown in capitals, so "json" becomes "JSON".
    return QString::fromStdString(extension).toUpper();
}

// "JSON (*.json)" for {"json"}, "Markdown (*.md *.markdown)" for {"md", "markdown"}.
QString filterOf(const std::vector<std::string> &extensions)
{
    QStringList patterns;
    for (const std::string &ext : extensions)
        patterns << QStringLiteral("*.") + QString::fromStdString(ext);
    // Both values go into one arg() call, so a "%2" inside the first would not be replaced by the
    // second.
    return QStringLiteral("%1 (%2)").arg(
        extensions.empty() ? QString() : formatName(extensions.front()), patterns.join(u' '));
}

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::optional<std::string> pathOf(const QString &chosen)
{
    // Qt returns an empty string when the user cancels.
    if (chosen.isEmpty())
        return std::nullopt;
    return QFile::encodeName(chosen).toStdString();
}

} // namespace

std::optional<std::string> QtFileDialogs::saveFile(std::string_view title,
                                                   std::string_view suggestedName,
                                                   const std::vector<std::string> &extensions)
{
    // filePath() returns an absolute name unchanged, so only a relative suggestion lands in the
    // home folder.
    const QString start = QDir::home().filePath(fromUtf8(suggestedName));
    return pathOf(
        QFileDialog::getSaveFileName(m_window, fromUtf8(title), start, filterOf(extensions)));
}

std::optional<std::string> QtFileDialogs::openFile(const std::vector<std::string> &extensions)
{
    return pathOf(
        QFileDialog::getOpenFileName(m_window, QString(), QDir::homePath(), filterOf(extensions)));
}

std::optional<std::string> QtFileDialogs::chooseFolder(std::string_view title)
{
    return pathOf(QFileDialog::getExistingDirectory(m_window, fromUtf8(title), QDir::homePath()));
}
