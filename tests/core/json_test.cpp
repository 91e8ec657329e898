/*
 * Exercises a JSON layer that turns text into a Value tree with parse and back with toText, and a
 * Reader that walks text without building the tree. One compact form ties them together: toText
 * writes it, isCanonicalCompact recognises it, and Reader::raw keeps a value already in it as a
 * slice of the input and rewrites others to match the tree's output. Fixed tables pin that form
 * and the path, kind and position of errors; tests with fixed random seeds then check that the
 * separate routes agree. The tests share no state, so their order does not matter.
 */
#include "json/canonical.h"
#include "json/field_reader.h"
#include "json/format_error.h"
#include "json/reader.h"
#include "json/writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>

using namespace kivora::json;

namespace {

// `text` with one to three characters replaced from `alphabet` or removed.
std::string mutated(std::string text, std::string_view alphabet, std::mt19937 &random)
{
    // The text must hold at least three bytes: each round may erase one, and random() %
    // text.size() needs a non-empty text. A replacement can pick the character already there, so
    // the result may equal the input.
    for (int edits = 1 + int(random() % 3); edits > 0; --edits) {
        const std::size_t at = random() % text.size();
        if (random() % 2)
            text[at] = alphabet[random() % alphabet.size()];
        else
            text.erase(at, 1);
    }
    return text;
}

TEST(Json, RewritesTextInTheDocumentsCompactForm)
{
    // Some rows show where exponents set in: 1e-6 is written out as 0.000001 while 1.5e-7 keeps
    // its exponent, and the 21 digits of 123456789012345680000.0 stay plain while 1e21 becomes
    // 1e+21.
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
        // Numbers beyond int64 and double are kept as they are written, not rounded.
        {"[18446744073709551615, 9223372036854775808, -9223372036854775809, 1e400, -1E-400]",
         "[18446744073709551615,9223372036854775808,-9223372036854775809,1e400,-1E-400]"},
        {"[9223372036854775807, -9223372036854775808, 1e308]",
         "[9223372036854775807,-9223372036854775808,1e+308]"},
        // A byte-order mark, as some editors write, is no part of the value.
        {"\xEF\xBB\xBF{\"a\":1}", R"({"a":1})"},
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
    // Keys k0 to k39 and then k3 again: the object must hold 40 members, not 41, with "late" at
    // index 3, where k3 first stood.
    std::string text = "{";
    for (int i = 0; i < 40; ++i)
        text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    text += "\"k3\":\"late\"}";
    const Value v = parse(text);
    ASSERT_EQ(v.asObject().size(), 40u);
    EXPECT_EQ(v.asObject().find("k3")->asString(), "late");
    EXPECT_EQ((v.asObject().begin() + 3)->first, "k3");
    Reader reader(text);
    EXPECT_EQ(reader.raw().text(), toText(v)) << "also when rewritten without a tree";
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

    // The place of the fault, as an editor counts it: lines, then characters.
    try {
        // On the third line, three spaces put 2 in column 4, the first comma in 5 and the stray
        // comma in 6.
        parse("{\n  \"한글\": [1,\n   2,, 3]}");
        ADD_FAILURE() << "accepted";
    } catch (const FormatError &e) {
        EXPECT_EQ(e.kind(), FormatErrorKind::notJson);
        EXPECT_NE(e.reason().find("line 3, column 6"), std::string::npos) << e.reason();
        EXPECT_EQ(e.position(), (TextPosition{3, 6}));
    }
}

// A text that is not UTF-8 says where its first foreign byte is, so a file saved in another
// encoding can be told from one that is damaged.
TEST(Json, TextThatIsNotUtf8IsRefusedWhereItsFirstBadByteIs)
{
    // Columns count characters, not bytes. In the second row {"a":" takes columns 1 to 6 and é,
    // two bytes long, takes 7, so 0xFF stands at 8. A leading byte-order mark takes no column, and
    // a sequence that is cut short is reported at its first byte.
    const struct {
        std::string text;
        TextPosition at;
        const char *byte;
    } cases[] = {
        {"\xff", {1, 1}, "0xFF"},
        {"{\"a\":\"\xc3\xa9\xff\"}", {1, 8}, "0xFF"},
        {"[\n \"한글\",\n \"\xb1\xe2\"]", {3, 3}, "0xB1"}, // EUC-KR, one line down
        {"\"\xc0\xaf\"", {1, 2}, "0xC0"},                  // an overlong slash
        {"\"\xed\xa0\x80\"", {1, 2}, "0xED"},              // a surrogate
        {"\"\xf4\x90\x80\x80\"", {1, 2}, "0xF4"},          // beyond U+10FFFF
        {"\"\xe2\x82\"", {1, 2}, "0xE2"},                  // cut short
        {"\xEF\xBB\xBF{\"x\":\"\x80\"}", {1, 7}, "0x80"},  // after a byte-order mark
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        try {
            parse(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const FormatError &e) {
            EXPECT_EQ(e.kind(), FormatErrorKind::notUtf8);
            EXPECT_EQ(e.position(), c.at);
            EXPECT_NE(e.reason().find(std::string("byte ") + c.byte), std::string::npos)
                << e.reason();
        }
    }
}

TEST(FieldReader, ReadsAnyNumberAsARealAndNoIntegerBeyond64Bits)
{
    // The field big is 2^64, which a double holds exactly but a 64-bit integer cannot, so the same
    // field succeeds through real() and fails through integer() as outOfRange.
    const Value record = parse(
        R"({"i":3,"r":2.5,"big":18446744073709551616,"huge":1e400,"s":"1","list":[1,9223372036854775808]})");
    const FieldReader r(record, {});
    EXPECT_EQ(r.real("i", 0), 3.0);
    EXPECT_EQ(r.real("r", 0), 2.5);
    EXPECT_EQ(r.real("big", 0), 18446744073709551616.0);
    EXPECT_EQ(r.real("huge", 0), HUGE_VAL) << "as JavaScript reads it";
    EXPECT_EQ(r.real("missing", 7), 7.0);
    // The reads are wrapped in functions so that each throws inside the try below. A fraction such
    // as 2.5 is wrongType for integer(), and a fault within a list names the element: list[1] is
    // one past the int64 maximum.
    struct Case {
        std::function<void()> read;
        const char *path;
        FormatErrorKind kind;
    } cases[] = {
        {[&] { r.real("s", 0); }, "s", FormatErrorKind::wrongType},
        {[&] { r.integer("big", 0); }, "big", FormatErrorKind::outOfRange},
        {[&] { r.integer("r", 0); }, "r", FormatErrorKind::wrongType},
        {[&] { r.integerList("list"); }, "list[1]", FormatErrorKind::outOfRange},
    };
    for (const Case &c : cases) {
        try {
            c.read();
            ADD_FAILURE() << c.path << " accepted";
        } catch (const FormatError &e) {
            EXPECT_EQ(e.path(), c.path);
            EXPECT_EQ(e.kind(), c.kind) << e.what();
        }
    }
}

TEST(JsonReader, KeepsAValueAsCompactTextASliceWhenItIsWrittenSoAlready)
{
    // The slice flag says whether raw() points into the input. Space after the value, as in the
    // last row, does not prevent that; the rows with space inside the value are rewritten. There
    // 1E2 becomes 100.0, but 1E400 is too large for a double and keeps its spelling.
    struct Case {
        std::string input;
        std::string raw;
        bool slice;
    } cases[] = {
        {R"({"id":"b1","n":1.0,"x":[1]})", R"({"id":"b1","n":1.0,"x":[1]})", true},
        {R"({"big":[18446744073709551616,-9223372036854775809,1e400]})",
         R"({"big":[18446744073709551616,-9223372036854775809,1e400]})", true},
        // Rewritten as the Writer would write the value's tree, repeated keys included.
        {R"({ "id" : "b1", "n": 1.00, "id": {"k":[ 1E2 ]} , "s":"\u00e9\/\n"})",
         R"({"id":{"k":[100.0]},"n":1.0,"s":"é/\n"})", false},
        {R"([ 18446744073709551616 , 1E400 ])", "[18446744073709551616,1E400]", false},
        {"\"plain\" ", "\"plain\"", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        Reader reader(c.input);
        const RawText raw = reader.raw();
        reader.finish();
        EXPECT_EQ(raw.text(), c.raw);
        EXPECT_EQ(raw.isSlice(), c.slice);
        if (c.slice) {
            EXPECT_GE(raw.text().data(), c.input.data()) << "not a copy";
        }
        EXPECT_EQ(toText(parse(c.input)), c.raw) << "the same as writing the tree";
    }
}

TEST(JsonReader, PassesOverWhatItIsNotAskedForAndChecksIt)
{
    const std::string text = R"({"keep":[1,2],"skip":{"deep":[[["x"]]]},"last":"z"})";
    Reader reader(text);
    std::vector<std::string> read;
    // The callback takes up each key's value in one of three ways: skip() discards it,
    // placeholder() yields an empty value of the same kind, value() builds it. Reading "last"
    // correctly shows that the first two left the reader at the next member.
    ASSERT_TRUE(reader.members([&](std::string_view key) {
        read.emplace_back(key);
        if (key == "skip")
            reader.skip();
        else if (key == "keep")
            EXPECT_EQ(toText(reader.placeholder()), "[]") << "an empty one of its kind";
        else
            EXPECT_EQ(reader.value(), Value("z"));
    }));
    reader.finish();
    EXPECT_EQ(read, (std::vector<std::string>{"keep", "skip", "last"}));

    Reader broken(R"({"skip":{"a":[1,}]}})");
    EXPECT_THROW(broken.members([&](std::string_view) { broken.skip(); }), FormatError)
        << "a skipped value is still checked";
    // On a value that is not an object, members() returns false and leaves it unread, so value()
    // can still take the array.
    Reader array("[1]");
    EXPECT_FALSE(array.members([](std::string_view) {})) << "nothing read";
    EXPECT_EQ(toText(array.value()), "[1]");
}

TEST(Json, OnlyTheWritersOwnFormIsTakenAsCompact)
{
    const char *canonical[] = {
        R"({"a":[1,-2,1.5,100.0,1e+21,1.5e-7,true,false,null,{}],"b":"\\\"\n\u001f한"})",
        "[18446744073709551616,1e400]",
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
        // The built object ends in a comma. Cutting it off and closing the brace gives distinct
        // keys; leaving it lets the next line append a second k3, a key that each of the sizes
        // already has.
        EXPECT_TRUE(isCanonicalCompact(object.substr(0, object.size() - 1) + "}", 512)) << keys;
        EXPECT_FALSE(isCanonicalCompact(object + "\"k3\":0}", 512)) << keys;
    }
}

TEST(Json, AStringMemberIsCutOutOfCompactTextAndDecoded)
{
    // The key "text" also occurs inside meta, ahead of the outer one, so a plain search for it
    // would give "inner"; the member wanted is the one of the outermost object.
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
        const std::string text = mutated(seed, alphabet, random);
        if (!isCanonicalCompact(text, 512))
            continue;
        ASSERT_EQ(toText(parse(text)), text) << "accepted as compact but rewrites differently";
    }
}

// The reader rewrites a raw value without building its tree; whatever it accepts must come out
// exactly as the tree would be written, and in the compact form.
TEST(JsonReader, ARewrittenRawValueIsTheWrittenTree)
{
    const std::string seed =
        R"({ "a" : [ 1.50, -0, 1E2, 18446744073709551616 ], "b":"\u00e9\n\/\"", "a" : {"x":null},)"
        R"( "c" : { "d" : true , "d" : [ ] } , "e" : 1e400 })";
    const std::string alphabet = "{}[]\":, \\\n0123456789.eE+-ntrufalsu";
    std::mt19937 random(4321);
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        const std::string text = mutated(seed, alphabet, random);
        std::string tree;
        try {
            tree = toText(parse(text));
        } catch (const FormatError &) {
            // The Reader must refuse what parse refuses. Construction, raw() and finish() sit
            // together because some faults, such as text after a whole value, may show up only
            // once raw() has succeeded.
            EXPECT_THROW(
                {
                    Reader reader(text);
                    reader.raw();
                    reader.finish();
                },
                FormatError)
                << text;
            continue;
        }
        ++accepted;
        Reader reader(text);
        const RawText raw = reader.raw();
        reader.finish();
        ASSERT_EQ(raw.text(), tree) << text;
        ASSERT_TRUE(isCanonicalCompact(raw.text(), maxNestingDepth)) << text;
    }
    // Without this floor the loop could pass while nearly every mutation was refused and little
    // was compared.
    EXPECT_GT(accepted, 1000);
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
        // Infinities and NaN are written as null and could not come back as reals; they are
        // skipped uncounted, so 20000 finite values are really checked.
        if (!std::isfinite(d))
            continue;
        const std::string text = toText(Value(d));
        const Value back = parse(text);
        // A whole double needs its ".0" or an exponent in the text, or it would come back as an
        // integer.
        ASSERT_TRUE(back.isReal()) << text;
        ASSERT_EQ(back.asReal(), d) << text;
        ++checked;
    }
}

TEST(Json, WriterPlacesCommasAndWritesNonFiniteRealsAsNull)
{
    std::string out;
    // The caller gives just keys and values; the Writer supplies the commas, also after a nested
    // array or object closes. raw() puts in text that is already JSON, and an absent optional
    // string still writes its key, with null.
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
    // key() and index() return a longer path and leave the const root as it was, so it can start
    // three separate paths here. A dot goes between keys, none before the first, and an index
    // follows in brackets without one.
    const JsonPath root;
    EXPECT_EQ(root.str(), "");
    EXPECT_EQ(root.key("pages").key("page_x").key("createdAt").str(), "pages.page_x.createdAt");
    EXPECT_EQ(root.key("calendarSchedules").key("2025-03-07").index(2).key("title").str(),
              "calendarSchedules.2025-03-07[2].title");
    EXPECT_EQ(FormatError(root.key("a"), FormatErrorKind::missing, "bad").what(),
              std::string("a: bad"));
}

} // namespace
