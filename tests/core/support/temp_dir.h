/*
 * Makes a uniquely named directory under the system's temporary path and deletes it on
 * destruction, so the object has to outlive whatever uses path().
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace kivora::testing {

// A fresh directory, removed with everything in it when the test ends.
class TempDir {
public:
    TempDir()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kivora-test-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~TempDir()
    {
        std::error_code ignored;
        // Restores the owner's rights first, since a directory that a test left read-only could
        // not be emptied.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::filesystem::path &path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace kivora::testing
