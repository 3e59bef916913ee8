#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace velquor::signing {

// A file this program creates itself: it must not exist yet (nothing is
// overwritten, and no link placed at its name is followed), and it is
// created with `mode` (less the user's umask) from the start, so that a
// secret never sits in a file others could read, not even for a moment.
// Removed again on destruction unless kept.
class NewFile {
public:
    NewFile(std::string path, mode_t mode);
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Writes all of `bytes` and flushes them to the disk.
    void write(const std::string& bytes);
    void keep() { kept_ = true; }

private:
    std::string path_;
    int fd_ = -1;
    bool kept_ = false;
};

// The contents of a regular file of at most `maxBytes` (a key file, a
// passphrase file). Throws SigningError, worded for the user, for a missing
// file, a directory, a FIFO or device (never waited on), or a larger file.
std::string ReadSmallRegularFile(const std::string& path, std::size_t maxBytes);

} // namespace velquor::signing
