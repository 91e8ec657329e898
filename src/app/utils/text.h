#pragma once

#include "models/page_model.h"

#include <QString>

#include <string>
#include <string_view>

inline QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string toStdString(const QString &text)
{
    return text.toStdString(); // UTF-8
}

// What the screens show for a page: "제목 없음" for an empty title, "📄" for a page without icon.
inline QString pageTitleText(const kivora::PageRecord &page)
{
    return page.title.empty() ? QStringLiteral("제목 없음") : toQString(page.title);
}

inline QString pageIconText(const kivora::PageRecord &page)
{
    return page.icon ? toQString(page.icon->value) : QStringLiteral("📄");
}
