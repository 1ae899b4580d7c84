/*
 * Emulates sign-in and auth codes without a real games platform. Authenticate settles the scripted
 * outcome and calls back before it returns; RequestServerAuthCode then builds a code from the
 * secret, the player id and a new nonce, and needs that sign-in first.
 */
#include "platform/game_services/GameServices.hpp"

#include <array>
#include <cerrno>
#include <stdexcept>

#include <sys/random.h>

#include "wire/GameServicesAuthCode.hpp"

namespace platform {

namespace {

std::string SecureNonce()
{
    std::array<unsigned char, 12> bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        // getrandom may return fewer bytes than asked or be interrupted by a signal, so the loop
        // continues from what is filled.
        ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("The system's secure random source is not available.");
        }
        filled += static_cast<std::size_t>(got);
    }
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out;
    // High half first: 0x3f gives "3f", and 12 bytes give 24 digits.
    for (unsigned char b : bytes) {
        out += Hex[b >> 4];
        out += Hex[b & 15];
    }
    return out;
}

} // namespace

EmulatedGameServices::EmulatedGameServices(std::string playerId, std::string secret)
    : playerId_(std::move(playerId)), secret_(std::move(secret))
{}

void EmulatedGameServices::Authenticate(bool, std::function<void(const std::string& failure)> callback)
{
    ++signIns_;
    signedIn_ = signInFailure_.empty();
    if (callback) callback(signInFailure_);
}

std::string EmulatedGameServices::RequestServerAuthCode()
{
    if (!signedIn_ || emptyCodes_ || secret_.empty()) return {};
    return wire::MakeGameServicesAuthCode(secret_, playerId_, SecureNonce());
}

} // namespace platform
