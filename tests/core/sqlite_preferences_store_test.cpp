#include "services/sqlite_preferences_store.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kivora;
using kivora::testing::TempDir;

namespace {

mode_t modeOf(const std::filesystem::path &p)
{
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 0777;
}

TEST(SqlitePreferencesStore, KeepsValuesAcrossReopeningInAPrivateFile)
{
    TempDir dir;
    const auto file = dir.path() / "kivora.sqlite3";
    const std::string big(20 << 20, 'x');
    {
        SqlitePreferencesStore store(file);
        store.open();
        EXPECT_EQ(store.read("kivora_workspace"), std::nullopt);
        store.write("kivora_workspace", "첫 번째");
        store.write("kivora_workspace", "{\"한글\":\"✨\"}");
        store.write("other", big);
        // Large values are read by another path, also while they sit in the write-ahead log.
        EXPECT_EQ(store.read("other"), big);
        store.write("other", big + "끝");
        EXPECT_EQ(store.read("other"), big + "끝");
        store.write("other", big);
    }
    EXPECT_EQ(modeOf(file), 0600u);
    for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(modeOf(entry.path()) & 0077, 0u) << entry.path();

    SqlitePreferencesStore again(file);
    again.open();
    EXPECT_EQ(again.read("kivora_workspace"), "{\"한글\":\"✨\"}");
    EXPECT_EQ(again.read("other"), big);
}

TEST(SqlitePreferencesStore, TightensTheModeOfAnExistingFile)
{
    TempDir dir;
    const auto file = dir.path() / "kivora.sqlite3";
    {
        SqlitePreferencesStore store(file);
        store.open();
    }
    ::chmod(file.c_str(), 0644);
    SqlitePreferencesStore store(file);
    store.open();
    EXPECT_EQ(modeOf(file), 0600u);
}

TEST(SqlitePreferencesStore, FailuresAreStorageErrors)
{
    TempDir dir;
    SqlitePreferencesStore missingFolder(dir.path() / "no" / "such" / "kivora.sqlite3");
    EXPECT_THROW(missingFolder.open(), StorageError);
    EXPECT_THROW(missingFolder.read("k"), StorageError) << "a store that never opened";

    const auto file = dir.path() / "not-a-database";
    {
        std::FILE *f = std::fopen(file.c_str(), "w");
        std::fputs("this is not a database file, only text that fills its header..........", f);
        std::fclose(f);
    }
    SqlitePreferencesStore garbage(file);
    EXPECT_THROW(garbage.open(), StorageError);
}

} // namespace
