#include "models/ids.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <set>
#include <string>

namespace kivora {
namespace {

constexpr std::size_t kHexDigits = 32;
constexpr std::size_t kVersionDigit = 12;
constexpr std::size_t kVariantDigit = 16;

TEST(NewId, IsThePrefixFollowedByAVersion4UuidInLowercaseHex)
{
    for (const std::string prefix : {"", "page_", "블록-"}) {
        const std::string id = newId(prefix);
        ASSERT_EQ(id.size(), prefix.size() + kHexDigits) << id;
        EXPECT_EQ(id.compare(0, prefix.size(), prefix), 0) << id;
        const std::string hex = id.substr(prefix.size());
        EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
        EXPECT_EQ(hex[kVersionDigit], '4') << id;
        EXPECT_NE(std::string("89ab").find(hex[kVariantDigit]), std::string::npos) << id;
    }
}

// Over a few thousand ids every digit outside the fixed version and variant bits takes every
// value; a short read, a masked-away nibble or a reused buffer would leave some digit stuck.
TEST(NewId, ManyIdsAreDistinctAndEveryRandomDigitVaries)
{
    constexpr int kCount = 4000;
    std::set<std::string> ids;
    std::array<std::set<char>, kHexDigits> valuesAt;
    for (int i = 0; i < kCount; ++i) {
        const std::string id = newId("b");
        ids.insert(id);
        for (std::size_t d = 0; d < kHexDigits; ++d)
            valuesAt[d].insert(id[1 + d]);
    }
    EXPECT_EQ(ids.size(), std::size_t{kCount});
    for (std::size_t d = 0; d < kHexDigits; ++d) {
        const std::size_t expected = d == kVersionDigit ? 1 : d == kVariantDigit ? 4 : 16;
        EXPECT_EQ(valuesAt[d].size(), expected) << "hex digit " << d;
    }
}

} // namespace
} // namespace kivora
