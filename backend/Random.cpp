/*
 * Produces random and hashed values as hex text on top of OpenSSL, and compares such texts. The
 * random, SHA-256 and HMAC functions each fill a byte buffer, throw std::runtime_error if OpenSSL
 * reports failure, and pass the bytes to one shared hex encoder. Nothing is kept between calls.
 */
#include "backend/Random.hpp"

#include <stdexcept>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace backend {

namespace {

std::string ToHex(const unsigned char* data, std::size_t size, bool upperCase)
{
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        // High half first, so byte 0xAF becomes "af" and a 32-byte digest becomes 64 characters.
        text.push_back(digits[data[i] >> 4]);
        text.push_back(digits[data[i] & 15]);
    }
    return text;
}

} // namespace

std::string RandomHex(std::size_t bytes, bool upperCase)
{
    std::vector<unsigned char> buffer(bytes);
    // RAND_bytes reports failure as 0 or -1, so anything but 1 must throw; otherwise the
    // zero-filled buffer could go out as an identifier.
    if (RAND_bytes(buffer.data(), static_cast<int>(buffer.size())) != 1)
        throw std::runtime_error("random generator failed");
    return ToHex(buffer.data(), buffer.size(), upperCase);
}

std::string Sha256Hex(std::string_view text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("sha256 failed");
    return ToHex(digest, size, false);
}

std::string HmacSha256Hex(std::string_view key, std::string_view text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest, &size))
        throw std::runtime_error("hmac failed");
    return ToHex(digest, size, false);
}

bool ConstantTimeEquals(std::string_view a, std::string_view b)
{
    // Sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both
    // sides.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace backend
