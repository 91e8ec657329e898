#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

namespace kivora::bench {

// Seeded pseudo-random numbers. The ranges are mapped here rather than by the standard
// distributions, whose output differs between standard libraries, so one seed gives the same
// workspace everywhere.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_engine(seed) {}

    std::uint64_t next() { return m_engine(); }
    // Uniform in [0, n); n > 0.
    std::size_t below(std::size_t n);
    // Uniform in [lo, hi].
    std::int64_t between(std::int64_t lo, std::int64_t hi);
    // Uniform in [0, 1).
    double unit();
    bool chance(double p) { return unit() < p; }
    // A multiple of `step` in [lo, hi], so reals look hand-placed (120.5, 100.0).
    double grid(double lo, double hi, double step);

    template <class Items> const auto &pick(const Items &items)
    {
        return items[below(std::size(items))];
    }

    // `prefix` and 32 lowercase hex digits shaped like a version-4 UUID, as the app's ids are.
    std::string id(std::string_view prefix);

private:
    std::mt19937_64 m_engine;
};

// Number of Unicode code points of UTF-8 text.
std::size_t codePoints(std::string_view utf8);

// Note text mixing Korean words, English words, numbers and emoji (also multi-code-point ones:
// skin tones, ZWJ sequences, flags, keycaps), between `minChars` and `maxChars` code points.
std::string mixedText(Random &random, std::size_t minChars, std::size_t maxChars);
// A short page or card title, sometimes with an emoji.
std::string titleText(Random &random);
// Source code with the characters JSON must escape: quotes, backslashes, tabs, line breaks.
std::string codeText(Random &random, std::size_t minChars, std::size_t maxChars);
std::string_view emoji(Random &random);

// Canvas documents as the canvases write them into their block's text.
// An entity-relationship diagram with `entities` tables, its fields and relations.
std::string erdDocument(Random &random, std::size_t entities, std::int64_t epochMicros);
// A design with `elements` rectangles, ellipses, lines and text boxes.
std::string designDocument(Random &random, std::size_t elements, std::int64_t epochMicros);

// Members of a JSON object that the app does not know (written by an import or a newer
// version), as the compact text of one object: {"customColor":"#ff0000",...}.
std::string unknownMembers(Random &random);

} // namespace kivora::bench
