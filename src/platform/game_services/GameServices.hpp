#pragma once

/// The game-services platform as the device platform uses it: sign-in, a new server auth code for every
/// backend request, sign-out; and the desktop's emulation of it.

#include <functional>
#include <string>

namespace platform {

class IGameServices
{
public:
    virtual ~IGameServices() = default;
    virtual bool IsSignedIn() const = 0;
    /// Calls back with an empty text when signed in, else the failure's name ("Canceled").
    virtual void Authenticate(bool canPromptAlways, std::function<void(const std::string& failure)> callback) = 0;
    /// A code not handed out before; empty when none could be had.
    virtual std::string RequestServerAuthCode() = 0;
    virtual void SignOut() = 0;
};

/// One games player on this desktop, with codes signed by the secret the backend is configured with. Test mode
/// scripts a declined sign-in and empty codes.
class EmulatedGameServices final : public IGameServices
{
public:
    EmulatedGameServices(std::string playerId, std::string secret);

    bool IsSignedIn() const override { return signedIn_; }
    void Authenticate(bool canPromptAlways, std::function<void(const std::string& failure)> callback) override;
    std::string RequestServerAuthCode() override;
    void SignOut() override { signedIn_ = false; }

    /// "" accepts the next sign-ins; any other text declines them with that failure.
    void ScriptSignIn(std::string failure) { signInFailure_ = std::move(failure); }
    void ScriptEmptyCodes(bool empty) { emptyCodes_ = empty; }
    int SignIns() const { return signIns_; }

private:
    std::string playerId_;
    std::string secret_;
    bool signedIn_ = false;
    std::string signInFailure_;
    bool emptyCodes_ = false;
    int signIns_ = 0;
};

} // namespace platform
