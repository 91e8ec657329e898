#pragma once

#include "geometry/plane.h"
#include "json/format_error.h"
#include "json/value.h"
#include "json/writer.h"

#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kivora {

// An sRGB colour with each channel in 0..1, as the painter wants it.
struct DesignColor {
    double alpha = 0;
    double red = 0;
    double green = 0;
    double blue = 0;
    friend bool operator==(const DesignColor &, const DesignColor &) = default;
};

DesignColor designColorOf(std::uint32_t argb);

// The tools of the design canvas. View state only, never stored.
enum class DesignTool { select, hand, rect, ellipse, line, text };

// The element type a drawing tool makes; nothing for `select` and `hand`.
std::optional<std::string_view> elementTypeOf(DesignTool tool);

// "el_" + epoch microseconds + "_" + `randomNumber` reduced below 9999.
std::string designElementId(std::int64_t epochMicros, std::uint32_t randomNumber);

// Makes element ids from the caller's epoch microseconds and its own pseudo-random numbers.
// The seed is injected so tests get known ids; ids only need to differ within one page.
class DesignIdGenerator {
public:
    explicit DesignIdGenerator(std::uint32_t seed = std::random_device{}()) : m_random(seed) {}
    std::string next(std::int64_t epochMicros) { return designElementId(epochMicros, m_random()); }

private:
    std::minstd_rand m_random;
};

// One rectangle, ellipse, line or text box of a design page. A plain mutable record: the
// canvas and the properties panel change its fields in place. The member defaults are those
// of a JSON object that lacks the key; `name` is filled by the readers and factories below.
struct DesignElement {
    std::string id = "el_0";
    std::string type = "rect";
    // A line runs from (x, y) to (x + width, y + height), so its size is signed.
    double x = 0;
    double y = 0;
    double width = 100;
    double height = 100;
    std::uint32_t fillColorValue = 0xFFFFFFFF;
    std::uint32_t strokeColorValue = 0xFF1A1A1A;
    double strokeWidth = 1.5;
    double opacity = 1;
    double cornerRadius = 0;
    std::string text;
    double fontSize = 16;
    std::string name = "element";
    bool visible = true;
    bool locked = false;

    // Reads one element object; a member of the wrong JSON kind throws json::FormatError.
    static DesignElement fromJson(const json::Value &value, const json::JsonPath &path = {});
    // All sixteen keys in record order; reals stay reals (100.0).
    void writeJson(json::Writer &w) const;

    // The box spanned by the element; for a line, by its two end points.
    Rect bounds() const;
    // Whether a point in canvas units hits the element. The tolerances are canvas units, so
    // they grow and shrink on screen with the zoom.
    bool contains(Point p) const;

    DesignColor fillColor() const { return designColorOf(fillColorValue); }
    DesignColor strokeColor() const { return designColorOf(strokeColorValue); }

    friend bool operator==(const DesignElement &, const DesignElement &) = default;
};

// "rect 3", "텍스트 2": the type's label followed by the count of elements of that type
// already on the canvas plus one. Names may repeat after deletions.
std::string newElementName(std::string_view type, std::span<const DesignElement> existing);

// A new element made by a drawing tool over `box` (canvas units), with the tool's colours and
// name; nothing for `select` and `hand`. `text` and `ink` are used by the text tool only: `ink`
// colours the text instead of the dark ink, so that it reads on the canvas it is drawn on.
std::optional<DesignElement> newDesignElement(DesignTool tool, const Rect &box,
                                              std::span<const DesignElement> existing,
                                              std::string id, std::string text = {},
                                              std::optional<std::uint32_t> ink = {});

// The translucent element shown while a drag with a drawing tool is under way; nothing for
// the text tool, which shows no preview, and for `select` and `hand`.
std::optional<DesignElement> previewDesignElement(DesignTool tool, const Rect &box);

// Reads a design document; throws json::FormatError. Empty text is an empty canvas.
std::vector<DesignElement> parseDesignDocument(std::string_view text);

// {"elements":[...]} in stacking order, compact.
std::string writeDesignDocument(std::span<const DesignElement> elements);

// The same around `count` elements that `writeElement(writer, index)` writes in turn, for a
// writer that keeps what it wrote of each; `elementsSize` is about what they take, so the
// document is allocated once.
template <typename WriteElement>
std::string writeDesignDocumentWith(std::size_t count, std::size_t elementsSize,
                                    WriteElement &&writeElement)
{
    std::string out;
    out.reserve(32 + elementsSize);
    json::Writer w(out);
    w.beginObject();
    w.key("elements");
    w.beginArray();
    for (std::size_t i = 0; i < count; ++i)
        writeElement(w, i);
    w.endArray();
    w.endObject();
    return out;
}

} // namespace kivora
