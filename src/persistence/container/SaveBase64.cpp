/*
 * Converts bytes to Base64 text and back through OpenSSL's block functions, which work on whole
 * groups of 3 bytes and 4 characters; the code around them handles sizes, whitespace and padding.
 */
#include "persistence/container/SaveBase64.hpp"

#include <cctype>
#include <stdexcept>

#include <openssl/evp.h>

namespace QMX::Persistence {

std::string ToBase64(std::span<const std::uint8_t> bytes)
{
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    if (bytes.empty()) return out;
    // The encoder also writes a closing zero, which lands on the string's own terminator. One byte
    // gives 4 characters, four bytes give 8.
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

std::vector<std::uint8_t> FromBase64(std::string_view text)
{
    std::string clean;
    clean.reserve(text.size());
    for (const char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) clean.push_back(c);
    if (clean.size() % 4 != 0)
        throw std::invalid_argument("The text is not Base64: its length is not a multiple of 4.");
    std::vector<std::uint8_t> out(clean.size() / 4 * 3);
    if (clean.empty()) return out;
    const int written = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(clean.data()),
                                        static_cast<int>(clean.size()));
    if (written < 0) throw std::invalid_argument("The text is not Base64.");
    // The decoder counts padding as data; drop what the '=' stood for.
    std::size_t padding = 0;
    // "TQ==" decodes to 3 bytes and loses 2, leaving "M"; "TWE=" loses 1, leaving "Ma".
    if (clean.back() == '=') ++padding;
    if (clean.size() > 1 && clean[clean.size() - 2] == '=') ++padding;
    out.resize(static_cast<std::size_t>(written) - padding);
    return out;
}

} // namespace QMX::Persistence
