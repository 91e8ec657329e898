#pragma once

#include "models/page_model.h"
#include "text/text_splice.h"

#include <QString>

#include <algorithm>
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

// What changed from `before` to `after`, as a field of one line reports a key: the text between
// their common start and common end, in UTF-16 units.
inline kivora::TextSplice textSpliceBetween(const QString &before, const QString &after)
{
    const qsizetype common = std::min(before.size(), after.size());
    qsizetype head = 0;
    while (head < common && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    while (tail < common - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    // A cut never splits a surrogate pair.
    if (head > 0 && before[head - 1].isHighSurrogate())
        --head;
    if (tail > 0 && before[before.size() - tail].isLowSurrogate())
        --tail;
    return {std::size_t(head), std::size_t(before.size() - head - tail),
            after.mid(head, after.size() - head - tail).toStdString()};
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
