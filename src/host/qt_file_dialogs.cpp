#include "qt_file_dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QStringList>

namespace {

// "JSON (*.json)" for {"json"}.
QString filterOf(const std::vector<std::string> &extensions)
{
    QStringList patterns;
    for (const std::string &ext : extensions)
        patterns << QStringLiteral("*.") + QString::fromStdString(ext);
    return QStringLiteral("JSON (%1)").arg(patterns.join(u' '));
}

std::optional<std::string> pathOf(const QString &chosen)
{
    if (chosen.isEmpty())
        return std::nullopt;
    return QFile::encodeName(chosen).toStdString();
}

} // namespace

std::optional<std::string> QtFileDialogs::saveFile(std::string_view title,
                                                   std::string_view suggestedName,
                                                   const std::vector<std::string> &extensions)
{
    const QString start = QDir::home().filePath(
        QString::fromUtf8(suggestedName.data(), qsizetype(suggestedName.size())));
    return pathOf(QFileDialog::getSaveFileName(
        m_window, QString::fromUtf8(title.data(), qsizetype(title.size())), start,
        filterOf(extensions)));
}

std::optional<std::string> QtFileDialogs::openFile(const std::vector<std::string> &extensions)
{
    return pathOf(
        QFileDialog::getOpenFileName(m_window, QString(), QDir::homePath(), filterOf(extensions)));
}
