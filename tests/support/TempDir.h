/*
 * Gives a test a uniquely named directory that lasts as long as its object, plus helpers that read
 * and write whole files as raw bytes.
 */
#pragma once

// A private directory for one test, removed with its contents afterwards.
#include <filesystem>
#include <fstream>
#include <string>

#include <stdlib.h>

namespace velquor::testing {

class TempDir {
public:
    TempDir() {
        // `mkdtemp` replaces the six X's in place, so the pattern needs a writable buffer.
        std::string pattern = (std::filesystem::temp_directory_path() / "vqtest.XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ignored;
        // Owner rights are set first, because removal fails in a directory a test has locked;
        // errors are dropped rather than thrown from the destructor.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace velquor::testing
