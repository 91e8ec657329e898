/*
 * Carries link and image targets between a note's plain paths and the percent-encoded form
 * Markdown holds. Both directions first test for a scheme and hand a URL that has one back
 * untouched; only local paths are encoded or decoded. Since '%' is encoded on the way out,
 * decoding on the way in cannot mistake a path's own '%' for an escape.
 */
#include "markdown/markdown_urls.h"

#include <simdjson.h>

#include <cctype>

namespace kivora::markdown {

namespace {

// A slash before the colon rules a scheme out, so "docs/a:b" is a path.
bool hasScheme(std::string_view url)
{
    // RFC 3986: ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":"
    if (url.empty() || !std::isalpha(static_cast<unsigned char>(url[0])))
        return false;
    for (std::size_t i = 1; i < url.size(); ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        if (c == ':')
            return true;
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return false;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string destinationForMarkdown(std::string_view url)
{
    if (hasScheme(url))
        return std::string(url);
    std::string out;
    out.reserve(url.size());
    for (const char c : url) {
        if (c == '%')
            out += "%25";
        else
            out += c;
    }
    return out;
}

std::string destinationFromMarkdown(std::string_view destination)
{
    if (hasScheme(destination))
        return std::string(destination);
    std::string out;
    out.reserve(destination.size());
    for (std::size_t i = 0; i < destination.size(); ++i) {
        // One pass, so "%2541" becomes "%41" and is not decoded again; a '%' without two hex
        // digits after it stays as it is.
        if (destination[i] == '%' && i + 2 < destination.size() &&
            hexValue(destination[i + 1]) >= 0 && hexValue(destination[i + 2]) >= 0) {
            const int value = hexValue(destination[i + 1]) * 16 + hexValue(destination[i + 2]);
            // A zero byte would end the text for every C library after us.
            if (value != 0) {
                out += char(value);
                i += 2;
                continue;
            }
        }
        out += destination[i];
    }
    // Bytes that decode to no UTF-8 text are kept as written: the workspace holds text only.
    if (!simdjson::validate_utf8(out.data(), out.size()))
        return std::string(destination);
    return out;
}

} // namespace kivora::markdown
