/*
 * Creates files that vanish again unless they are kept, and reads small files whole under a size
 * limit. A NewFile opens its path when constructed, takes bytes through write and unlinks the path
 * when destroyed, unless keep was called first; an exception between the two thus takes the
 * half-written file away. The reading function shares no state with it.
 */
#include "signing/PrivateFile.h"

#include "signing/Secret.h"

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velquor::signing {

NewFile::NewFile(std::string path, mode_t mode) : path_(std::move(path)) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd_ < 0) {
        // Saved first, because building the message may change errno.
        const int error = errno;
        // After a throw from the constructor the destructor does not run, so a file that already
        // had this name is not unlinked.
        throw SigningError(error == EEXIST
                               ? path_ + " already exists; a key file is never overwritten."
                               : "Cannot create " + path_ + ": " + std::strerror(error) + ".");
    }
}

NewFile::~NewFile() {
    if (fd_ >= 0)
        ::close(fd_);
    if (!kept_)
        ::unlink(path_.c_str());
}

void NewFile::write(const std::string& bytes) {
    std::size_t written = 0;
    // One call may take only part: if 60 of 100 bytes go out, the next call starts at byte 60.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw SigningError("Cannot write " + path_ + ": " + std::strerror(errno) + ".");
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd_) != 0)
        throw SigningError("Cannot write " + path_ + ": " + std::strerror(errno) + ".");
}

std::string ReadSmallRegularFile(const std::string& path, std::size_t maxBytes) {
    // Non-blocking, so that a FIFO at the name cannot hold the program.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw SigningError(path + ": " + std::strerror(errno) + ".");
    struct stat status {};
    std::string bytes;
    try {
        if (::fstat(fd, &status) != 0)
            throw SigningError(path + ": " + std::strerror(errno) + ".");
        if (!S_ISREG(status.st_mode))
            throw SigningError(path + " is not a regular file.");
        if (static_cast<unsigned long long>(status.st_size) > maxBytes)
            throw SigningError(path + " is too large (more than " + std::to_string(maxBytes) +
                               " bytes).");
        // One byte above the limit, so that a file grown since fstat is still caught: with a limit
        // of 1024, used reaches 1025 and the check after the loop throws.
        bytes.resize(maxBytes + 1);
        std::size_t used = 0;
        while (used < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw SigningError(path + ": " + std::strerror(errno) + ".");
            if (n == 0)
                break;
            used += static_cast<std::size_t>(n);
        }
        if (used > maxBytes)
            throw SigningError(path + " is too large (more than " + std::to_string(maxBytes) +
                               " bytes).");
        bytes.resize(used);
    } catch (...) {
        ::close(fd);
        // Part of a secret may have been read before the failure; bytes is declared outside the
        // try so that it can be wiped here.
        sodium_memzero(bytes.data(), bytes.size());
        throw;
    }
    ::close(fd);
    return bytes;
}

} // namespace velquor::signing
