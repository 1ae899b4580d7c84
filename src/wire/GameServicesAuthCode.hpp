#pragma once

/// The server auth code of the game-services sign-in as the backend reads it: "<player id>.<nonce>.<signature>",
/// the signature an HMAC-SHA256 (hex) of "<player id>.<nonce>" under the secret both sides are configured with.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <openssl/hmac.h>

namespace wire {

inline std::string GameServicesSignature(std::string_view secret, std::string_view signedPart)
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
         reinterpret_cast<const unsigned char*>(signedPart.data()), signedPart.size(), digest.data(), &length);
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += Hex[digest[i] >> 4];
        out += Hex[digest[i] & 15];
    }
    return out;
}

/// `nonce` makes each code new: hex text from a secure source.
inline std::string MakeGameServicesAuthCode(std::string_view secret, std::string_view playerId, std::string_view nonce)
{
    std::string signedPart = std::string(playerId) + "." + std::string(nonce);
    return signedPart + "." + GameServicesSignature(secret, signedPart);
}

/// The parts of a code shaped "<player id>.<nonce>.<signature>": {player id, signed part, signature}.
struct GameServicesAuthCodeParts
{
    std::string PlayerId;
    std::string SignedPart;
    std::string Signature;
};

inline std::optional<GameServicesAuthCodeParts> SplitGameServicesAuthCode(std::string_view code)
{
    auto first = code.find('.');
    auto last = code.rfind('.');
    if (first == std::string_view::npos || first == last || first == 0) return std::nullopt;
    return GameServicesAuthCodeParts{std::string(code.substr(0, first)), std::string(code.substr(0, last)),
                                     std::string(code.substr(last + 1))};
}

} // namespace wire
