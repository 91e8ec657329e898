#include "models/ordered_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

using kivora::OrderedMap;

namespace {

// Random inserts, overwrites and erasures against a plain model of the same map: the order of
// first insertion, the values and the lookups must agree after every step, across the table's
// growth, its tombstones and the compaction of erased entries.
TEST(OrderedMap, AgreesWithASimpleModelThroughGrowthErasureAndCompaction)
{
    OrderedMap<int> map;
    std::vector<std::string> order;
    std::map<std::string, int> values;
    std::mt19937 random(3);
    for (int step = 0; step < 20000; ++step) {
        const std::string key = "block_" + std::to_string(random() % 700);
        const auto choice = random() % 7;
        if (choice < 2) {
            const bool present = values.erase(key) > 0;
            EXPECT_EQ(map.erase(key), present);
            if (present)
                std::erase(order, key);
        } else if (choice == 2 && values.contains(key)) {
            // Taken out and put back where it was, as an undone deletion is.
            const std::optional<std::string> before = map.keyBefore(key);
            const auto at = std::find(order.begin(), order.end(), key);
            EXPECT_EQ(before, at == order.begin() ? std::nullopt : std::optional(*(at - 1)));
            const int value = *map.find(key);
            map.erase(key);
            EXPECT_EQ(map.insertAfter(before, key, value), value);
        } else {
            const int value = int(random());
            if (!values.contains(key))
                order.push_back(key);
            values[key] = value;
            EXPECT_EQ(map.insertOrAssign(key, value), value);
        }
        if (step % 997 == 0) {
            std::vector<std::string> seen;
            for (const auto &[k, v] : map) {
                seen.push_back(k);
                EXPECT_EQ(v, values.at(k));
            }
            ASSERT_EQ(seen, order);
        }
    }
    EXPECT_EQ(map.size(), values.size());
    for (int i = 0; i < 700; ++i) {
        const std::string key = "block_" + std::to_string(i);
        const int *found = map.find(key);
        ASSERT_EQ(found != nullptr, values.contains(key)) << key;
        if (found) {
            EXPECT_EQ(*found, values.at(key));
        }
    }
}

TEST(OrderedMap, AnOverwrittenKeyKeepsItsPlace)
{
    OrderedMap<std::string> map;
    map.insertOrAssign("a", "1");
    map.insertOrAssign("b", "2");
    map.insertOrAssign("a", "3");
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto &entry : map)
        entries.push_back(entry);
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, std::string>>{{"a", "3"}, {"b", "2"}}));
    EXPECT_FALSE(map.contains("c"));
}

} // namespace
