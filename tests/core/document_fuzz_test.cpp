// Damaged and hostile documents must be refused cleanly (a FormatError), never crash, hang
// or be half-read. Random mutations of a real document probe the reader and the records.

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
