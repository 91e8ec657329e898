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

// The start of a text as far as a title on screen can show it, with "…" when it goes on. A
// title is elided or wrapped on every paint, which lays out all of it: a megabyte-long one would
// hold the window for seconds.
inline QString toShownTitle(std::string_view text)
{
    constexpr std::size_t shownBytes = 2000;
    if (text.size() <= shownBytes)
        return toQString(text);
    std::size_t end = shownBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end; // not inside a letter
    return toQString(text.substr(0, end)) + QStringLiteral("…");
}

// What the screens show for a page: "제목 없음" for an empty title, "📄" for a page without icon.
inline QString pageTitleText(const kivora::PageRecord &page)
{
    return page.title.empty() ? QStringLiteral("제목 없음") : toShownTitle(page.title);
}

inline QString pageIconText(const kivora::PageRecord &page)
{
    return page.icon ? toQString(page.icon->value) : QStringLiteral("📄");
}
