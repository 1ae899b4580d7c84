#pragma once

/// The developer's account commands: link and unlink the game-services account, ask whether it is linked,
/// restart the app, and wipe the save and restart.

#include "engine/scene/Component.hpp"

namespace engine {
class ConsoleRegistry;
}
namespace platform {
class IOperatingSystem;
}
namespace QMX::Online {
class PlatformManagementProcessHandler;
}
namespace QMX::Persistence {
class IPersistenceSystem;
}

namespace QMX::DevTools {

class DebugAccountLinking final : public engine::Component
{
public:
    struct Services
    {
        Online::PlatformManagementProcessHandler& Accounts;
        platform::IOperatingSystem& Os;
        Persistence::IPersistenceSystem& Persistence;
        engine::ConsoleRegistry& Console;
    };
    explicit DebugAccountLinking(Services services) : services_(services) {}

protected:
    /// Registers "ladd", "lget", "ldel", "reboot" and "reset".
    void Start() override;

private:
    Services services_;
};

} // namespace QMX::DevTools
