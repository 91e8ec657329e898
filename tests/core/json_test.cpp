#include "json/canonical.h"
#include "json/format_error.h"
#include "json/reader.h"
#include "json/writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

using namespace kivora::json;

namespace {

TEST(Json, RewritesTextInTheDocumentsCompactForm)
{
    struct Case {
        const char *input;
        const char *output;
    } cases[] = {
        {R"( { "b" : 1 , "a" : [ true , false , null ] } )", R"({"b":1,"a":[true,false,null]})"},
        // Integers and reals stay apart; whole reals keep ".0"; shortest round-trip digits.
        {"[100, 100.0, 1.5, 0.1, -0.0, 1e2, 123456789012]",
         "[100,100.0,1.5,0.1,-0.0,100.0,123456789012]"},
        {"[1e21, 1.5e-7, 1e-6, 123456789012345680000.0, 2.5E+30]",
         "[1e+21,1.5e-7,0.000001,123456789012345680000.0,2.5e+30]"},
        // Beyond int64 only a real can hold the number.
        {"[18446744073709551615]", "[18446744073709552000.0]"},
        // Escapes: \u and surrogate pairs decode to UTF-8; only what must be escaped is.
        {R"(["\u00e9\ud83d\ude00\/", "a\"b\\c", "\u001f\b\f\n\r\t"])",
         "[\"é😀/\",\"a\\\"b\\\\c\",\"\\u001f\\b\\f\\n\\r\\t\"]"},
        {"\"한글 ✨ 👍🏽\"", "\"한글 ✨ 👍🏽\""},
        // A repeated key: the last value wins, at the first key's place.
        {R"({"a":1,"b":2,"a":{"x":3}})", R"({"a":{"x":3},"b":2})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(toText(parse(c.input)), c.output);
        EXPECT_EQ(toText(parse(c.output)), c.output) << "the compact form is stable";
    }
}

TEST(Json, RepeatedKeysInLargeObjectsAlsoKeepTheLastValue)
{
    std::string text = "{";
    for (int i = 0; i < 40; ++i)
        text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    text += "\"k3\":\"late\"}";
    const Value v = parse(text);
    ASSERT_EQ(v.asObject().size(), 40u);
    EXPECT_EQ(v.asObject().find("k3")->asString(), "late");
    EXPECT_EQ((v.asObject().begin() + 3)->first, "k3");
}

TEST(Json, RefusesWhatIsNotOneWholeJsonValue)
{
    const std::string deep = std::string(600, '[') + std::string(600, ']');
    const std::string cases[] = {
        "",          "   ",         "[1] x",        "{\"a\":}",   "[1,]", "nul",
        "{\"a\" 1}", "\"\\ud800\"", "\"\xff\xfe\"", "[\"a\nb\"]", deep,
    };
    for (const std::string &text : cases) {
        SCOPED_TRACE(text.substr(0, 20));
        try {
            parse(text);
            ADD_FAILURE() << "accepted";
        } catch (const FormatError &e) {
            EXPECT_EQ(e.path(), "");
            EXPECT_FALSE(e.reason().empty());
        }
    }
    const std::string allowed = std::string(500, '[') + std::string(500, ']');
    EXPECT_NO_THROW(parse(allowed));
}

TEST(Json, HandsTheMembersOfTheNamedMapOverAsCompactText)
{
    ParseOptions::RawMembers handed;
    const ParseOptions options{.rawMembersOf = "blocks",
                               .onRawMembers = [&](ParseOptions::RawMembers members) {
                                   for (auto &member : members)
                                       handed.push_back(std::move(member));
                               }};

    // Compact input: the objects are slices of the text, not copies.
    const std::string compact = R"({"blocks":{"b1":{"id":"b1","n":1.0,"x":[1]}},"o":{"k":1}})";
    const Value fast = parse(compact, options);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].first, "b1");
    EXPECT_TRUE(handed[0].second.isSlice());
    EXPECT_EQ(handed[0].second.text(), R"({"id":"b1","n":1.0,"x":[1]})");
    EXPECT_GE(handed[0].second.text().data(), compact.data());
    EXPECT_EQ(toText(fast), R"({"blocks":{},"o":{"k":1}})") << "the map keeps its place, empty";

    // Anything else is rewritten into the compact form it will be saved in; members that are
    // no objects are handed over too, for the receiver to refuse.
    handed.clear();
    const Value slow = parse(R"({"blocks":{"b1":{ "id" : "b1", "n": 1.0, "id": "B" , "x":[ 1 ]},
                               "b2": 7}, "other": {"b3": {"k": 1}}})",
                             options);
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[0].second.text(), R"({"id":"B","n":1.0,"x":[1]})");
    EXPECT_EQ(handed[1].second.text(), "7");
    EXPECT_TRUE(slow.asObject().find("other")->asObject().find("b3")->isObject());
}

TEST(Json, OnlyTheWritersOwnFormIsTakenAsCompact)
{
    const char *canonical[] = {
        R"({"a":[1,-2,1.5,100.0,1e+21,1.5e-7,true,false,null,{}],"b":"\\\"\n\u001f한"})",
        "[]",
        R"("")",
        "0",
        "-1.0",
    };
    for (const char *text : canonical) {
        EXPECT_TRUE(isCanonicalCompact(text, 512)) << text;
        EXPECT_EQ(toText(parse(text)), text);
    }
    const char *other[] = {
        R"({"a":1,"a":2})",
        R"({ "a":1})",
        R"(["\/"])",
        R"(["\u00e9"])",
        R"(["\u000a"])",
        "[1e2]",
        "[1E+21]",
        "[01]",
        "[-0]",
        "[1.50]",
        "[9223372036854775808]",
        "[1,]",
        R"({"a"})",
        R"(["a)",
        "tru",
        "[\"\x01\"]",
        "[1]]",
    };
    for (const char *text : other)
        EXPECT_FALSE(isCanonicalCompact(text, 512)) << text;
    EXPECT_FALSE(isCanonicalCompact("[[[]]]", 2)) << "deeper than allowed";
    // A repeated key is found in records of every size: a block's sixteen keys, a few more, and
    // maps of many.
    for (int keys : {16, 20, 40, 200}) {
        std::string object = "{";
        for (int k = 0; k < keys; ++k)
            object += "\"k" + std::to_string(k) + "\":" + std::to_string(k) + ",";
        EXPECT_TRUE(isCanonicalCompact(object.substr(0, object.size() - 1) + "}", 512)) << keys;
        EXPECT_FALSE(isCanonicalCompact(object + "\"k3\":0}", 512)) << keys;
    }
}

TEST(Json, AStringMemberIsCutOutOfCompactTextAndDecoded)
{
    const std::string block =
        R"({"id":"b","meta":{"text":"inner"},"text":"줄\n\"인용\" \\ \u001f","n":1})";
    EXPECT_EQ(compactStringMember(block, "text"), "줄\n\"인용\" \\ \x1f");
    EXPECT_EQ(compactStringMember(block, "id"), "b");
    EXPECT_EQ(compactStringMember(block, "n"), std::nullopt) << "not a string";
    EXPECT_EQ(compactStringMember(block, "missing"), std::nullopt);
    EXPECT_EQ(compactStringMember(R"({ "text":"a"})", "text"), std::nullopt) << "not compact";
}

TEST(Json, WhatTheCompactCheckAcceptsIsValidAndRewritesToItself)
{
    const std::string seed =
        R"({"id":"b","t":"a\"b\\c\nd","n":[0,-12,3.25,1e-7,100.0],"o":{"x":null,"y":true}})";
    const std::string alphabet = R"({}[]\":,0123456789.-e+ntrufals )";
    std::mt19937 random(99);
    for (int round = 0; round < 20000; ++round) {
        std::string text = seed;
        for (int edits = 1 + int(random() % 3); edits > 0; --edits) {
            const std::size_t at = random() % text.size();
            if (random() % 2)
                text[at] = alphabet[random() % alphabet.size()];
            else
                text.erase(at, 1);
        }
        if (!isCanonicalCompact(text, 512))
            continue;
        ASSERT_EQ(toText(parse(text)), text) << "accepted as compact but rewrites differently";
    }
}

TEST(Json, EveryFiniteDoubleSurvivesWriteAndRead)
{
    std::mt19937_64 random(7);
    std::uniform_int_distribution<std::uint64_t> bits;
    int checked = 0;
    while (checked < 20000) {
        const std::uint64_t b = bits(random);
        double d;
        std::memcpy(&d, &b, sizeof d);
        if (!std::isfinite(d))
            continue;
        const std::string text = toText(Value(d));
        const Value back = parse(text);
        ASSERT_TRUE(back.isReal()) << text;
        ASSERT_EQ(back.asReal(), d) << text;
        ++checked;
    }
}

TEST(Json, WriterPlacesCommasAndWritesNonFiniteRealsAsNull)
{
    std::string out;
    Writer w(out);
    w.beginObject();
    w.key("a");
    w.beginArray();
    w.integer(1);
    w.real(std::nan(""));
    w.beginObject();
    w.endObject();
    w.endArray();
    w.key("b");
    w.raw(R"({"x":1})");
    w.key("c");
    w.optionalString(std::nullopt);
    w.endObject();
    EXPECT_EQ(out, R"({"a":[1,null,{}],"b":{"x":1},"c":null})");
}

TEST(JsonPath, NamesKeysAndIndexes)
{
    const JsonPath root;
    EXPECT_EQ(root.str(), "");
    EXPECT_EQ(root.key("pages").key("page_x").key("createdAt").str(), "pages.page_x.createdAt");
    EXPECT_EQ(root.key("calendarSchedules").key("2025-03-07").index(2).key("title").str(),
              "calendarSchedules.2025-03-07[2].title");
    EXPECT_EQ(FormatError(root.key("a"), FormatErrorKind::missing, "bad").what(),
              std::string("a: bad"));
}

} // namespace
