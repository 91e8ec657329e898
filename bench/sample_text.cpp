/*
 * Makes the sample content of the benchmarks: mixed Korean and English prose, titles, code, and
 * JSON documents for the two kinds of canvas. Everything is drawn from the Random the caller
 * passes in, and the tables are constant, so the same starting state gives the same bytes. The
 * order and number of draws are therefore part of the output: adding, removing or moving one
 * changes what follows it. Prose is put together token by token, while the canvas documents go
 * through a json::Writer and use the same text functions for names and comments. Lengths are
 * counted in code points, not bytes.
 */
#include "sample_text.h"

#include "json/writer.h"

#include <array>
#include <string>
#include <vector>

namespace kivora::bench {

namespace {

// Some entries contain a space, so one pick can add two words. Changing the list changes the text
// that a given seed produces.
constexpr std::array<std::string_view, 84> koreanWords = {
    "회의",    "프로젝트", "일정",     "디자인", "데이터베이스", "사용자",  "기능",   "개발",
    "테스트",  "배포",     "문서",     "정리",   "아이디어",     "목표",    "검토",   "보고서",
    "마감",    "고객",     "팀",       "업무",   "계획",         "분석",    "결과",   "질문",
    "답변",    "메모",     "오늘",     "내일",   "이번 주",      "다음 달", "중요",   "확인",
    "수정",    "추가",     "삭제",     "공유",   "링크",         "서버",    "화면",   "버튼",
    "로그인",  "결제",     "알림",     "검색",   "설정",         "카드",    "보드",   "페이지",
    "블록",    "캘린더",   "여행",     "독서",   "운동",         "요리",    "레시피", "장보기",
    "예산",    "가계부",   "공부",     "영어",   "강의",         "발표",    "준비",   "완료",
    "진행 중", "할 일",    "한국어",   "서울",   "부산",         "제주도",  "커피",   "점심",
    "저녁",    "주말",     "휴가",     "가족",   "친구",         "약속",    "병원",   "은행",
    "데이터",  "모델",     "스프린트", "리뷰",
};
// Particles in their two forms: after a syllable with a final consonant, and after one without.
struct Particle {
    // "팀" ends in a consonant and takes "을", while "회의" ends in a vowel and takes "를".
    std::string_view afterConsonant;
    std::string_view afterVowel;
};
// The first five differ in their two forms; the others repeat one form, so appendToken needs no
// special case for them.
constexpr std::array<Particle, 12> particles = {{
    {"을", "를"},
    {"이", "가"},
    {"은", "는"},
    {"과", "와"},
    {"으로", "로"},
    {"에", "에"},
    {"에서", "에서"},
    {"의", "의"},
    {"도", "도"},
    {"만", "만"},
    {"까지", "까지"},
    {"부터", "부터"},
}};
// These are tokens of their own, set off by a space, and can turn up anywhere in a text, not just
// at its end.
constexpr std::array<std::string_view, 10> endings = {
    "했습니다.", "합니다.",   "해요.",   "하기",  "필요함",
    "완료!",     "확인 필요", "할 예정", "했음.", "입니다.",
};
// Besides plain words there are capitals, digits and punctuation inside a word, as in "C++",
// "v2.1" and "sync-up".
constexpr std::array<std::string_view, 60> englishWords = {
    "meeting", "project", "release", "draft",    "review",  "design", "schema",   "backlog",
    "sprint",  "roadmap", "API",     "endpoint", "latency", "budget", "feedback", "deadline",
    "launch",  "bug",     "fix",     "refactor", "the",     "and",    "with",     "for",
    "next",    "week",    "notes",   "todo",     "idea",    "user",   "flow",     "query",
    "index",   "cache",   "sync",    "local",    "first",   "Kivora", "SQLite",   "JSON",
    "C++",     "Qt",      "v2.1",    "OKR",      "KPI",     "PR",     "merge",    "branch",
    "weekly",  "sync-up", "offline", "search",   "board",   "card",   "page",     "block",
    "Seoul",   "Busan",   "lunch",   "coffee",
};
// Single code points, variation sequences, skin tones, ZWJ families, flags and keycaps: every
// shape of emoji that text measurement and cursor movement must survive.
// clang-format off
constexpr std::array<std::string_view, 32> emojis = {
    "😀", "🎉", "✅", "🔥", "📌", "💡", "🚀", "📝", "❗", "😂", "🙏", "☕", "📅", "🍜", "🌸", "🐶",
    "❤️", "⚠️", "✔️", "☀️", // with variation selector 16
    "👍🏽", "👋🏻", "🙌🏾", // with a skin tone
    "👩‍💻", "👨‍👩‍👧‍👦", "🏳️‍🌈", "🧑‍🚀", // zero-width-joiner sequences
    "🇰🇷", "🇺🇸", "🇯🇵", // flags
    "1️⃣", "#️⃣", // keycaps
};
// clang-format on
constexpr std::array<std::string_view, 14> codeLines = {
    "const title = \"회의 메모\";",
    "if (user.isLoggedIn) {",
    "\treturn items.filter((x) => x.done);",
    "}",
    "// TODO: 캐시 무효화 확인",
    "SELECT id, name FROM users WHERE name LIKE '%김%';",
    "path = \"C:\\\\Users\\\\kim\\\\문서\\\\report.txt\"",
    "print(\"안녕하세요 👋\")",
    "for (let i = 0; i < n; i++) sum += values[i];",
    "def load(page_id):",
    "    return db.get(f\"page:{page_id}\")",
    "echo \"done\" >> log.txt",
    "const re = /\\d{4}-\\d{2}-\\d{2}/;",
    "\t\"key\": \"값\",",
};
// Serves twice: as names of entities and, with "_id" added, as names of foreign-key columns. The
// last eight are Hangul, so identifiers outside ASCII occur as well.
constexpr std::array<std::string_view, 24> tableNames = {
    "users",   "orders",  "order_items", "products", "categories", "payments", "reviews",  "carts",
    "coupons", "members", "posts",       "comments", "tags",       "sessions", "invoices", "stores",
    "회원",    "주문",    "상품",        "결제",     "배송",       "쿠폰",     "게시글",   "댓글",
};
// Holds no "id", as that is the name erdDocument gives to the primary key.
constexpr std::array<std::string_view, 16> fieldNames = {
    "name",       "email",    "title", "status",  "price", "quantity",  "created_at", "updated_at",
    "deleted_at", "nickname", "phone", "address", "memo",  "is_active", "sort_order", "total",
};
constexpr std::array<std::string_view, 10> fieldTypes = {
    "INT",     "BIGINT",    "VARCHAR(255)", "VARCHAR(50)",   "TEXT",
    "BOOLEAN", "TIMESTAMP", "DATE",         "DECIMAL(10,2)", "JSON",
};
constexpr std::array<std::string_view, 4> relationTypes = {
    "oneToOne",
    "oneToMany",
    "manyToOne",
    "manyToMany",
};
// designDocument compares against "rect", "line" and "text" literally, so a new spelling here has
// to be made there too.
constexpr std::array<std::string_view, 4> elementTypes = {"rect", "ellipse", "line", "text"};
// Values up to 4294967295 do not fit a signed 32-bit integer, hence the 64-bit type.
constexpr std::array<std::int64_t, 8> colours = {
    4294967295, 4280953386, 4281238765, 4280790624, 4293613399, 4294088010, 4288368096, 16777215,
};

// Writes the three-byte form of UTF-8, which is right for code points from 0x800 to 0xFFFF and so
// for all Hangul syllables. 0xAC00 becomes EA B0 80.
void appendSyllable(std::string &out, unsigned cp)
{
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
}

// Whether UTF-8 text ends in a Hangul syllable with a final consonant (받침).
bool endsWithFinalConsonant(std::string_view text)
{
    // A Hangul syllable takes three bytes, so shorter text cannot end in one.
    if (text.size() < 3)
        return false;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]) & 0x3Fu; };
    const std::size_t n = text.size() - 3;
    // Decodes the last three bytes as one character without looking at the marker bits. The answer
    // holds only for text that ends in a three-byte character, as the Korean words and the made-up
    // syllables do.
    const unsigned cp =
        ((static_cast<unsigned char>(text[n]) & 0x0Fu) << 12) | (byte(n + 1) << 6) | byte(n + 2);
    // Unicode orders the syllables in groups of 28 that differ in the final consonant, the first
    // of each group having none. For 한, 0xD55C − 0xAC00 is 10588, which leaves 4: it has one. For
    // 가 the remainder is 0.
    return cp >= 0xAC00 && cp <= 0xD7A3 && (cp - 0xAC00) % 28 != 0;
}

// Appends one word, emoji, number or ending. Out of 100 draws, 52 give a listed Korean word, 4
// made-up syllables, 26 an English word, 7 an emoji, 5 a number and 6 an ending.
void appendToken(Random &random, std::string &out)
{
    const std::size_t kind = random.below(100);
    if (kind < 56) {
        // The token may already hold an opening quotation mark, so the word's own start is
        // remembered for the particle test.
        const std::size_t start = out.size();
        if (kind < 52) {
            out += random.pick(koreanWords);
        } else {
            // Syllables nobody wrote before, from the whole Hangul block.
            const std::int64_t syllables = random.between(1, 4);
            // The block has 11,172 syllables, so the last one reachable is 0xD7A3.
            for (std::int64_t i = 0; i < syllables; ++i)
                appendSyllable(out, static_cast<unsigned>(0xAC00 + random.below(11172)));
        }
        // The particle is joined without a space, as Korean writes it, and its form depends on the
        // last syllable just appended.
        if (random.chance(0.45)) {
            const Particle &p = random.pick(particles);
            out += endsWithFinalConsonant(std::string_view(out).substr(start)) ? p.afterConsonant
                                                                               : p.afterVowel;
        }
    } else if (kind < 82) {
        out += random.pick(englishWords);
    } else if (kind < 89) {
        out += random.pick(emojis);
    } else if (kind < 94) {
        out += std::to_string(random.between(1, 2025));
    } else {
        out += random.pick(endings);
    }
}

// Writes a time as an object with hour and minute; the minutes are multiples of five from 0 to 55.
void writeTime(json::Writer &w, Random &random)
{
    w.beginObject();
    w.key("hour");
    w.integer(random.between(0, 23));
    w.key("minute");
    w.integer(random.between(0, 11) * 5);
    w.endObject();
}

} // namespace

// Gives 0 to n − 1. n must not be 0, as the remainder would be undefined.
std::size_t Random::below(std::size_t n)
{
    // The modulo bias is far below anything a benchmark could notice, and it is the same on
    // every platform.
    return static_cast<std::size_t>(next() % n);
}

// Both ends are included: between(2, 5) adds 0 to 3 to 2. hi must not be less than lo. Equal
// bounds still use up a draw, so the sequence moves on.
std::int64_t Random::between(std::int64_t lo, std::int64_t hi)
{
    return lo + static_cast<std::int64_t>(below(static_cast<std::size_t>(hi - lo + 1)));
}

// Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2^-53. The result
// runs from 0 up to, but not including, 1.
double Random::unit()
{
    return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

// Picks a whole number of steps above lo, so values stay short when written as JSON. grid(0, 60,
// 0.5) has 120 steps and thus 121 possible values, 60 among them; a last partial step is cut off.
double Random::grid(double lo, double hi, double step)
{
    const auto steps = static_cast<std::int64_t>((hi - lo) / step);
    return lo + static_cast<double>(between(0, steps)) * step;
}

// The prefix followed by 32 hex digits without hyphens, laid out like a random (version 4) UUID.
// It takes two draws, whatever the prefix.
std::string Random::id(std::string_view prefix)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string out(prefix);
    const std::uint64_t halves[2] = {next(), next()};
    for (int i = 0; i < 32; ++i) {
        // The first 16 digits come from the first half and the rest from the second, lowest four
        // bits first.
        unsigned digit = (halves[i / 16] >> (4 * (i % 16))) & 0xF;
        if (i == 12)
            digit = 4; // version
        else if (i == 16)
            digit = 8 | (digit & 3); // variant 10xx
        out += hex[digit];
    }
    return out;
}

// Counts the bytes that do not continue a character, so it expects valid UTF-8. "가" is three bytes
// and counts 1; an emoji with a skin tone counts 2, although it is seen as one.
std::size_t codePoints(std::string_view utf8)
{
    std::size_t n = 0;
    for (const char c : utf8)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// Adds tokens until a length drawn from the range is reached. The lower bound wins over the upper:
// below minChars a token goes in even if it passes maxChars, so the range has to leave room for a
// whole token.
std::string mixedText(Random &random, std::size_t minChars, std::size_t maxChars)
{
    const auto target = static_cast<std::size_t>(
        random.between(static_cast<std::int64_t>(minChars), static_cast<std::int64_t>(maxChars)));
    std::string out;
    std::size_t length = 0;
    std::string token;
    while (length < target) {
        // Now and then a quoted word or a soft line break, which the writer must escape.
        const std::size_t mark = random.below(1000);
        // One draw settles both cases: 0 to 14 quotes the token and 15 to 19 puts a line break
        // before it, so a single token does not get both.
        const bool quoted = mark < 15;
        token.clear();
        if (quoted)
            token += '"';
        appendToken(random, token);
        if (quoted)
            token += '"';
        // Counts the separator too, except before the first token, which has none.
        const std::size_t tokenLength = codePoints(token) + (length > 0);
        // Drops the token that would pass the limit, but only once the text is long enough. The
        // draws made for it stay used.
        if (length + tokenLength > maxChars && length >= minChars)
            break;
        // The break takes the place of the space, so the length is the same either way.
        if (length > 0)
            out += mark >= 15 && mark < 20 ? '\n' : ' ';
        out += token;
        length += tokenLength;
    }
    while (length < minChars) {
        out += '.';
        ++length;
    }
    return out;
}

// One to four words, about 70 % of them Korean, and in 15 % of titles an emoji at the end. There
// is no length limit, and a listed word may itself contain a space.
std::string titleText(Random &random)
{
    std::string out;
    const std::int64_t words = random.between(1, 4);
    for (std::int64_t i = 0; i < words; ++i) {
        if (i > 0)
            out += ' ';
        out += random.chance(0.7) ? random.pick(koreanWords) : random.pick(englishWords);
    }
    if (random.chance(0.15)) {
        out += ' ';
        out += random.pick(emojis);
    }
    return out;
}

// Stops by the same rule as mixedText but adds whole lines, so code is not cut in the middle of
// one. The lines carry tabs, quotation marks and backslashes, which JSON has to escape.
std::string codeText(Random &random, std::size_t minChars, std::size_t maxChars)
{
    const auto target = static_cast<std::size_t>(
        random.between(static_cast<std::int64_t>(minChars), static_cast<std::int64_t>(maxChars)));
    std::string out;
    std::size_t length = 0;
    while (length < target) {
        const std::string_view line = random.pick(codeLines);
        // The line break before each line but the first counts as one character.
        const std::size_t lineLength = codePoints(line) + (length > 0);
        if (length + lineLength > maxChars && length >= minChars)
            break;
        if (length > 0)
            out += '\n';
        out += line;
        length += lineLength;
    }
    return out;
}

// The view points into the constant table, so it stays valid for the whole run.
std::string_view emoji(Random &random)
{
    return random.pick(emojis);
}

// Writes the entities first and collects their ids, then the relations, which pick both ends from
// those ids and so cannot name an entity that is absent.
std::string erdDocument(Random &random, std::size_t entities, std::int64_t epochMicros)
{
    std::string out;
    json::Writer w(out);
    std::vector<std::string> entityIds;
    std::int64_t micros = epochMicros;
    // Entities, fields and relations share this counter, and it grows by at least 1 per id, so no
    // id repeats within a document.
    auto nextId = [&](char prefix) {
        micros += random.between(1, 900'000);
        return prefix + std::to_string(micros);
    };
    w.beginObject();
    w.key("entities");
    w.beginArray();
    for (std::size_t e = 0; e < entities; ++e) {
        entityIds.push_back(nextId('e'));
        w.beginObject();
        w.key("id");
        w.string(entityIds.back());
        w.key("name");
        // Names are drawn and may repeat; relations refer to ids, not names. From the 25th entity
        // on the index is added, giving for example "users_24".
        std::string name(random.pick(tableNames));
        if (e >= tableNames.size())
            name += '_' + std::to_string(e);
        w.string(name);
        w.key("comment");
        w.string(random.chance(0.4) ? mixedText(random, 5, 30) : std::string());
        w.key("x");
        // Six entities to a row, 320 apart and 280 between rows, each shifted a little at random.
        // Entity 7 is in column 1 of row 1: x from 420 to 480, y from 380 to 420.
        w.real(100.0 + static_cast<double>(e % 6) * 320.0 + random.grid(0, 60, 0.5));
        w.key("y");
        w.real(100.0 + static_cast<double>(e / 6) * 280.0 + random.grid(0, 40, 0.5));
        w.key("fields");
        w.beginArray();
        const std::int64_t fields = random.between(2, 8);
        for (std::int64_t f = 0; f < fields; ++f) {
            // The first field is the primary key, so each entity has exactly one. It is left out
            // of the foreign-key and nullable draws.
            const bool primary = f == 0;
            const bool foreign = !primary && random.chance(0.2);
            w.beginObject();
            w.key("id");
            w.string(nextId('f'));
            w.key("name");
            // A foreign key is named after a random table and is not tied to the relations written
            // further down.
            w.string(primary   ? std::string("id")
                     : foreign ? std::string(random.pick(tableNames)) + "_id"
                               : std::string(random.pick(fieldNames)));
            w.key("type");
            w.string(primary || foreign ? "BIGINT" : random.pick(fieldTypes));
            w.key("isPrimary");
            w.boolean(primary);
            w.key("isForeignKey");
            w.boolean(foreign);
            w.key("isNullable");
            w.boolean(!primary && random.chance(0.5));
            w.key("comment");
            w.string(random.chance(0.3) ? mixedText(random, 4, 20) : std::string());
            w.endObject();
        }
        w.endArray();
        // The key is written in any case, with null for about one entity in five, so documents
        // hold both forms.
        w.key("headerColorIndex");
        if (random.chance(0.8))
            w.integer(random.between(0, 7));
        else
            w.null();
        w.endObject();
    }
    w.endArray();
    w.key("relations");
    w.beginArray();
    // Ten entities get 9 to 14 relations. With fewer than two there are none; the test also keeps
    // 0 − 1 from wrapping round to a huge unsigned count.
    const std::size_t relations = entities > 1 ? entities - 1 + random.below(entities / 2 + 1) : 0;
    for (std::size_t r = 0; r < relations; ++r) {
        w.beginObject();
        w.key("id");
        w.string(nextId('r'));
        w.key("fromEntityId");
        // The two ends are drawn independently, so an entity may relate to itself and a pair may
        // occur twice.
        w.string(entityIds[random.below(entityIds.size())]);
        w.key("toEntityId");
        w.string(entityIds[random.below(entityIds.size())]);
        w.key("relationType");
        w.string(random.pick(relationTypes));
        w.endObject();
    }
    w.endArray();
    w.endObject();
    return out;
}

// Writes the same set of keys for each element whatever its type; those that do not apply get a
// fixed value, such as an empty text or a radius of 0.
std::string designDocument(Random &random, std::size_t elements, std::int64_t epochMicros)
{
    std::string out;
    json::Writer w(out);
    std::int64_t micros = epochMicros;
    w.beginObject();
    w.key("elements");
    w.beginArray();
    for (std::size_t i = 0; i < elements; ++i) {
        const std::string_view type = random.pick(elementTypes);
        const bool line = type == "line";
        const bool text = type == "text";
        micros += random.between(1, 5'000'000);
        w.beginObject();
        w.key("id");
        // The growing time part already makes the id unique within the document; the random tail
        // adds variety in length.
        w.string("el_" + std::to_string(micros) + '_' + std::to_string(random.below(9999)));
        w.key("type");
        w.string(type);
        w.key("x");
        w.real(random.grid(-200, 1600, 0.5));
        w.key("y");
        w.real(random.grid(-200, 1200, 0.5));
        w.key("width");
        // A line's size is the offset to its other end and may be negative, while other shapes
        // measure at least 4.
        w.real(line ? random.grid(-300, 300, 0.5) : random.grid(4, 480, 0.5));
        w.key("height");
        w.real(line ? random.grid(-300, 300, 0.5) : random.grid(4, 360, 0.5));
        w.key("fillColorValue");
        // A line gets 0 and makes no draw for its fill.
        w.integer(line ? 0 : random.pick(colours));
        w.key("strokeColorValue");
        w.integer(random.pick(colours));
        w.key("strokeWidth");
        w.real(random.grid(0, 6, 0.5));
        w.key("opacity");
        // Four in five elements are fully opaque; the others take a value in steps of 0.05 from
        // 0.1.
        w.real(random.chance(0.8) ? 1.0 : random.grid(0.1, 1, 0.05));
        w.key("cornerRadius");
        w.real(type == "rect" ? random.grid(0, 24, 4) : 0.0);
        w.key("text");
        w.string(text ? mixedText(random, 2, 40) : std::string());
        w.key("fontSize");
        w.real(text ? random.grid(12, 48, 2) : 16.0);
        w.key("name");
        // Half keep their type as name, and the others get a title, which may hold Hangul or an
        // emoji.
        w.string(random.chance(0.5) ? std::string(type) : titleText(random));
        w.key("visible");
        w.boolean(random.chance(0.95));
        w.key("locked");
        w.boolean(random.chance(0.05));
        w.endObject();
    }
    w.endArray();
    w.endObject();
    return out;
}

// Returns a complete JSON object, braces included, in one of five equally likely shapes. Together
// they cover strings, numbers, booleans, null, lists and nested objects.
std::string unknownMembers(Random &random)
{
    std::string out;
    json::Writer w(out);
    w.beginObject();
    // Variant 2 has the members of both 0 and 1; 3 and 4 stand alone.
    const std::size_t variant = random.below(5);
    if (variant == 0 || variant == 2) {
        w.key("customColor");
        w.string("#ff0000");
    }
    if (variant == 1 || variant == 2) {
        w.key("meta");
        w.beginObject();
        w.key("source");
        w.string("import");
        w.key("tags");
        w.stringList({"a", "b"});
        w.endObject();
    }
    if (variant == 3) {
        w.key("importedFrom");
        w.string("markdown");
        w.key("revision");
        w.integer(random.between(1, 40));
        // Puts a fraction next to the integer above, so both kinds of number have to be kept as
        // written.
        w.key("zoom");
        w.real(1.25);
    }
    if (variant == 4) {
        w.key("annotations");
        w.beginArray();
        // One to three ranges of five that do not overlap: 0 to 5, 10 to 15 and 20 to 25.
        const std::int64_t marks = random.between(1, 3);
        for (std::int64_t i = 0; i < marks; ++i) {
            w.beginObject();
            w.key("start");
            w.integer(i * 10);
            w.key("end");
            w.integer(i * 10 + 5);
            w.key("bold");
            w.boolean(true);
            w.key("color");
            w.null();
            w.endObject();
        }
        w.endArray();
        w.key("reminder");
        writeTime(w, random);
    }
    w.endObject();
    return out;
}

} // namespace kivora::bench
