// Damaged and hostile documents must be refused cleanly (a FormatError), never crash, hang
// or be half-read. Random mutations of a real document probe the reader and the records.

#include "design/design_element.h"
#include "erd/erd_canvas_data.h"
#include "models/block_model.h"
#include "models/page_model.h"
#include "services/storage_service.h"
#include "support/fakes.h"
#include "json/format_error.h"

#include <gtest/gtest.h>

#include <random>

using namespace kivora;
using kivora::testing::FakeClock;

namespace {

TEST(DocumentFuzz, MutatedDocumentsAreReadOrRefusedWithAFormatError)
{
    FakeClock clock;
    const std::string original = StorageService::createDefault(clock).toJsonText();
    const std::string alphabet = "{}[]\":,\\ntfu0123456789.eE+-ab \x01\xc3\xa9\xff";
    std::mt19937 random(12345);
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text = original;
        const int edits = 1 + int(random() % 4);
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = random() % text.size();
            switch (random() % 3) {
            case 0:
                text[at] = alphabet[random() % alphabet.size()];
                break;
            case 1:
                text.erase(at, 1 + random() % 8);
                break;
            default:
                text.insert(at, 1, alphabet[random() % alphabet.size()]);
            }
        }
        try {
            const WorkspaceStore s = WorkspaceStore::fromJsonText(text, clock);
            ++accepted;
            // What was accepted must write out and read back as the same document.
            const std::string written = s.toJsonText();
            EXPECT_EQ(WorkspaceStore::fromJsonText(written, clock).toJsonText(), written);
            for (const auto &[id, block] : s.blocks) {
                try {
                    BlockModel::fromJsonText(block.json());
                } catch (const json::FormatError &) {
                }
            }
        } catch (const json::FormatError &) {
        }
    }
    EXPECT_GT(accepted, 0) << "some mutations only touch texts and stay readable";
}

} // namespace

namespace {

// A canvas stores its positions and sizes as JSON numbers, and a number can be anything the
// grammar allows: 1e999 reads as infinity, which JSON cannot spell. Each canvas reads such a
// number as the nearest value it can show, and writes back exactly what it read.
TEST(CanvasNumbers, ReadAsTheNearestShownValueAndNeverChangeAfterTheFirstWrite)
{
    const std::pair<const char *, double> table[] = {
        {"1e999", canvasExtent},
        {"-1e999", -canvasExtent},
        {"1e308", canvasExtent},
        {"-10000001", -canvasExtent},
        {"10000000", 10000000},
        {"1e-320", 1e-320},
        {"-0.0", 0},
        {"0.1", 0.1},
        {"-123456.75", -123456.75},
        {"12", 12},
    };
    std::mt19937 random(24);
    std::vector<std::string> numbers;
    for (const auto &[text, read] : table)
        numbers.push_back(text);
    for (int i = 0; i < 400; ++i) {
        const int exponent = std::uniform_int_distribution(-330, 330)(random);
        numbers.push_back(std::to_string(std::uniform_int_distribution(-99, 99)(random)) + "e" +
                          std::to_string(exponent));
    }

    ErdIdSource ids([] { return std::int64_t{1}; });
    for (std::size_t n = 0; n < numbers.size(); ++n) {
        const std::string &number = numbers[n];
        SCOPED_TRACE(number);
        const std::string design = R"({"elements":[{"id":"a","type":"line","x":)" + number +
                                   R"(,"y":)" + number + R"(,"width":)" + number + R"(,"height":)" +
                                   number + R"(,"strokeWidth":)" + number + R"(,"opacity":)" +
                                   number + R"(,"cornerRadius":)" + number + R"(,"fontSize":)" +
                                   number + "}]}";
        const std::string once = writeDesignDocument(parseDesignDocument(design));
        EXPECT_EQ(once.find("null"), std::string::npos) << once;
        EXPECT_EQ(writeDesignDocument(parseDesignDocument(once)), once);

        const std::string diagram = R"({"entities":[{"id":"e","name":"t","x":)" + number +
                                    R"(,"y":)" + number + R"(,"fields":[]}],"relations":[]})";
        const ErdCanvasData read = ErdCanvasData::read(diagram, ids);
        const std::string written = read.toJsonString();
        EXPECT_EQ(written.find("\"x\":null"), std::string::npos) << written;
        EXPECT_EQ(written.find("\"y\":null"), std::string::npos) << written;
        EXPECT_EQ(ErdCanvasData::read(written, ids).toJsonString(), written);
        if (n < std::size(table)) {
            EXPECT_EQ(read.entities[0].y, table[n].second);
            EXPECT_EQ(parseDesignDocument(design)[0].width, table[n].second);
        }
    }
}

} // namespace
