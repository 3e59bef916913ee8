#include "signing/Secret.h"

#include <sodium.h>

#include <algorithm>
#include <new>
#include <utility>

namespace velquor::signing {

void RequireSodium() {
    // Safe to call from any thread, any number of times.
    if (sodium_init() < 0)
        throw SigningError("The cryptography library could not be started.");
}

Secret::Secret(std::size_t size) : size_(size) {
    RequireSodium();
    // sodium_malloc of zero bytes is allowed but returns a guarded page all
    // the same; one byte keeps data() valid for an empty secret.
    data_ = static_cast<unsigned char*>(sodium_malloc(size == 0 ? 1 : size));
    if (!data_)
        throw std::bad_alloc();
}

Secret::~Secret() {
    sodium_free(data_); // wipes before freeing; accepts null
}

Secret::Secret(Secret&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

Secret& Secret::operator=(Secret&& other) noexcept {
    if (this != &other) {
        sodium_free(data_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

Secret Secret::Taking(std::string& text) {
    Secret secret(text.size());
    std::copy(text.begin(), text.end(), secret.data_);
    sodium_memzero(text.data(), text.size());
    text.clear();
    return secret;
}

void Secret::shrink(std::size_t size) {
    if (size >= size_)
        return;
    sodium_memzero(data_ + size, size_ - size);
    size_ = size;
}

} // namespace velquor::signing
