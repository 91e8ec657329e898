/*
 * Makes design elements, tests points against them, and carries them to and from JSON. A drawn
 * element gets its type and style from the tool, its place from the dragged box and its name from
 * the elements already there; the preview takes the same path, so it shows the colours the
 * finished element will have. Reading parses the whole text first and then builds one element per
 * list item, and writing goes through the elements in the same order, so the stacking order
 * survives a round trip.
 */
#include "design/design_element.h"

#include "json/field_reader.h"
#include "json/reader.h"
#include "json/writer.h"

#include <algorithm>
#include <cmath>

namespace kivora {

namespace {

constexpr std::uint32_t accentArgb = 0xFF2F80ED;
// Serves both as the ink of new texts and as the stroke of a stored element that names none.
constexpr std::uint32_t darkInkArgb = 0xFF1A1A1A;

std::uint32_t colorField(const json::FieldReader &r, std::string_view key, std::uint32_t fallback)
{
    // Only the low 32 bits are a colour; a hand-edited value outside them keeps those bits,
    // as the painter would see it.
    return static_cast<std::uint32_t>(r.integer(key, fallback));
}

} // namespace

DesignColor designColorOf(std::uint32_t argb)
{
    // The bytes run alpha, red, green, blue from the top, so 0xFF2F80ED has alpha 1 and red 47 /
    // 255, about 0.18.
    auto channel = [argb](int shift) { return double((argb >> shift) & 0xFFu) / 255.0; };
    return {channel(24), channel(16), channel(8), channel(0)};
}

std::optional<std::string_view> elementTypeOf(DesignTool tool)
{
    switch (tool) {
    case DesignTool::rect:
        return "rect";
    case DesignTool::ellipse:
        return "ellipse";
    case DesignTool::line:
        return "line";
    case DesignTool::text:
        return "text";
    case DesignTool::select:
    case DesignTool::hand:
        break;
    }
    return std::nullopt;
}

std::string designElementId(std::int64_t epochMicros, std::uint32_t randomNumber)
{
    // The remainder runs from 0 to 9998, so time 1000 with number 12345 gives "el_1000_2346".
    // Within one microsecond only this part tells two ids apart.
    return "el_" + std::to_string(epochMicros) + "_" + std::to_string(randomNumber % 9999u);
}

DesignElement DesignElement::fromJson(const json::Value &value, const json::JsonPath &path)
{
    const json::FieldReader r(value, path);
    DesignElement e;
    // The fallbacks here repeat the member defaults of the struct; a default changed in one place
    // has to change in the other too.
    e.id = r.string("id", "el_0");
    e.type = r.string("type", "rect");
    e.x = r.realWithin("x", 0, canvasExtent);
    e.y = r.realWithin("y", 0, canvasExtent);
    e.width = r.realWithin("width", 100, canvasExtent);
    e.height = r.realWithin("height", 100, canvasExtent);
    e.fillColorValue = colorField(r, "fillColorValue", 0xFFFFFFFF);
    e.strokeColorValue = colorField(r, "strokeColorValue", darkInkArgb);
    e.strokeWidth = r.realWithin("strokeWidth", 1.5, canvasExtent);
    e.opacity = r.realWithin("opacity", 1, canvasExtent);
    e.cornerRadius = r.realWithin("cornerRadius", 0, canvasExtent);
    e.text = r.string("text", "");
    e.fontSize = r.realWithin("fontSize", 16, canvasExtent);
    // Without a name the stored type labels the element, and without either "element" does,
    // although the type itself then reads as "rect".
    if (auto name = r.optionalString("name"))
        e.name = std::move(*name);
    else
        e.name = r.string("type", "element");
    e.visible = r.boolean("visible", true);
    e.locked = r.boolean("locked", false);
    return e;
}

void DesignElement::writeJson(json::Writer &w) const
{
    // The keys must stay those that `fromJson` reads: a field added on one side only would not
    // come back after saving and loading.
    w.beginObject();
    w.key("id");
    w.string(id);
    w.key("type");
    w.string(type);
    w.key("x");
    w.real(x);
    w.key("y");
    w.real(y);
    w.key("width");
    w.real(width);
    w.key("height");
    w.real(height);
    w.key("fillColorValue");
    w.integer(fillColorValue);
    w.key("strokeColorValue");
    w.integer(strokeColorValue);
    w.key("strokeWidth");
    w.real(strokeWidth);
    w.key("opacity");
    w.real(opacity);
    w.key("cornerRadius");
    w.real(cornerRadius);
    w.key("text");
    w.string(text);
    w.key("fontSize");
    w.real(fontSize);
    w.key("name");
    w.string(name);
    w.key("visible");
    w.boolean(visible);
    w.key("locked");
    w.boolean(locked);
    w.endObject();
}

Rect DesignElement::bounds() const
{
    // A negative size means the element runs left or up from its origin, so x 50 with width -30
    // gives a box from 20 to 50.
    return {std::min(x, x + width), std::min(y, y + height), std::abs(width), std::abs(height)};
}

bool DesignElement::contains(Point p) const
{
    if (type != "line") {
        // A box test for every other kind, ellipses and text included, with a small margin so
        // thin shapes can still be caught; the far edges are outside, as in a half-open box.
        constexpr double margin = 2;
        // The normalised box is used because a stored negative size would leave no x or y between
        // its edges.
        const Rect b = bounds();
        return p.x >= b.x - margin && p.x < b.x + b.width + margin && p.y >= b.y - margin &&
               p.y < b.y + b.height + margin;
    }
    constexpr double reach = 8;
    const double lengthSquared = width * width + height * height;
    double qx = x;
    double qy = y;
    // A line with almost no length is tested as the single point (x, y), which keeps the division
    // below away from zero.
    if (lengthSquared >= 0.001) {
        // `t` is how far along the line the nearest point lies, held to 0..1 so that the ends are
        // round. For a line from (0, 0) to (100, 0) and the point (103, 4), 1.03 becomes 1, the
        // nearest point is (100, 0) and the distance 5 is a hit.
        const double t =
            std::clamp(((p.x - x) * width + (p.y - y) * height) / lengthSquared, 0.0, 1.0);
        qx = x + width * t;
        qy = y + height * t;
    }
    const double dx = p.x - qx;
    const double dy = p.y - qy;
    return std::sqrt(dx * dx + dy * dy) < reach;
}

std::string newElementName(std::string_view type, std::span<const DesignElement> existing)
{
    // Counts by the stored type, not by name, so renaming an element does not change the next
    // number.
    const auto sameType = std::count_if(existing.begin(), existing.end(),
                                        [type](const DesignElement &e) { return e.type == type; });
    const std::string label = type == "text" ? std::string("텍스트") : std::string(type);
    return label + " " + std::to_string(sameType + 1);
}

namespace {

// The colours and stroke of a new element by the tool that draws it.
void applyToolStyle(DesignElement &e, DesignTool tool)
{
    // Set before the switch as the style the shapes share; the text case has to come after it to
    // replace both values.
    e.strokeColorValue = accentArgb;
    e.strokeWidth = 1.5;
    switch (tool) {
    case DesignTool::rect:
        e.fillColorValue = 0xFFE3ECFB;
        break;
    case DesignTool::ellipse:
        e.fillColorValue = 0xFFE3F5E1;
        break;
    case DesignTool::line:
        e.fillColorValue = 0; // a line has no interior
        break;
    case DesignTool::text:
        e.fillColorValue = darkInkArgb;
        e.strokeColorValue = darkInkArgb;
        e.strokeWidth = 0;
        break;
    case DesignTool::select:
    case DesignTool::hand:
        break;
    }
}

} // namespace

std::optional<DesignElement> newDesignElement(DesignTool tool, const Rect &box,
                                              std::span<const DesignElement> existing,
                                              std::string id, std::string text,
                                              std::optional<std::uint32_t> ink)
{
    const auto type = elementTypeOf(tool);
    if (!type)
        return std::nullopt;
    DesignElement e;
    // The id is taken as given and not checked against `existing`; keeping ids apart is up to the
    // caller.
    e.id = std::move(id);
    e.type = std::string(*type);
    e.x = box.x;
    e.y = box.y;
    e.width = box.width;
    e.height = box.height;
    applyToolStyle(e, tool);
    if (tool == DesignTool::text) {
        e.text = std::move(text);
        // Replaces the ink that `applyToolStyle` has just set, so it must come after that call.
        // Both colours change together, as they do there.
        if (ink)
            e.fillColorValue = e.strokeColorValue = *ink;
    }
    // `existing` must not hold the new element yet, or its number would come out one too high.
    e.name = newElementName(e.type, existing);
    return e;
}

std::optional<DesignElement> previewDesignElement(DesignTool tool, const Rect &box)
{
    if (tool == DesignTool::text)
        return std::nullopt;
    // The empty id and the empty list, which makes every name end in 1, are fit for showing only;
    // the finished element needs its own call with real ones.
    auto e = newDesignElement(tool, box, {}, std::string());
    if (e)
        e->opacity = 0.7;
    return e;
}

std::vector<DesignElement> parseDesignDocument(std::string_view text)
{
    if (text.empty())
        return {};
    const json::Value document = json::parse(text);
    const json::FieldReader r(document, {});
    const json::Value *list = r.get("elements");
    if (!list)
        return {};
    // A document without the list is an empty canvas, but a list of another kind is an error.
    // `asArray` below relies on this call not returning.
    if (!list->isArray())
        r.failType("elements", "an array");
    const json::JsonPath listPath = json::JsonPath().key("elements");
    std::vector<DesignElement> elements;
    elements.reserve(list->asArray().size());
    // The size before the push is the index of the item being read, so an error in the third item
    // is reported under index 2. One bad item fails the whole document.
    for (const json::Value &item : list->asArray())
        elements.push_back(DesignElement::fromJson(item, listPath.index(elements.size())));
    return elements;
}

std::string writeDesignDocument(std::span<const DesignElement> elements)
{
    // 320 is a rough size in bytes for one element; longer texts only make the string grow beyond
    // what was reserved.
    return writeDesignDocumentWith(elements.size(), elements.size() * 320,
                                   [&](json::Writer &w, std::size_t i) { elements[i].writeJson(w); });
}

} // namespace kivora
