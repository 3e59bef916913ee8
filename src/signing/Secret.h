#pragma once

#include <cstddef>
#include <exception>
#include <string>

namespace velquor::signing {

// Bytes that must not outlive their use: a passphrase, a key derived from it,
// a secret key. They live in memory the library guards (locked against
// swapping, fenced by inaccessible pages) and are wiped when freed. Never
// printed, logged or written anywhere in clear.
class Secret {
public:
    explicit Secret(std::size_t size);
    ~Secret();
    Secret(Secret&& other) noexcept;
    Secret& operator=(Secret&& other) noexcept;
    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;

    // Copies `text` in and wipes the caller's copy (which may be a
    // passphrase taken from a dialog or a file).
    static Secret Taking(std::string& text);

    unsigned char* data() { return data_; }
    const unsigned char* data() const { return data_; }
    std::size_t size() const { return size_; }
    // Shortens the secret to its first `size` bytes (a passphrase read into a
    // larger buffer); the rest is wiped.
    void shrink(std::size_t size);

private:
    unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
};

// Why a key or a signature could not be made or used, worded for the user.
// Never holds a secret.
class SigningError : public std::exception {
public:
    explicit SigningError(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// Starts libsodium once; throws SigningError when it cannot start.
void RequireSodium();

} // namespace velquor::signing
