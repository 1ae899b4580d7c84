#pragma once
/// When another installation opens the same account's cloud save, this one's uploads are refused. Instead of
/// ending the game, the player is shown both saves: keeping this computer's takes the session back and uploads
/// it; taking the cloud's replaces the local save and starts the game again on it.

#include <memory>

#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/OwnerLifetime.hpp"
#include "engine/tasks/Task.hpp"

namespace engine {
class Container;
}
namespace platform {
class IOperatingSystem;
}
namespace QMX::Core {
class IViewHosts;
}
namespace QMX::Economy {
class ILevelStarText;
}
namespace QMX::Online {
class IAccountMenuViews;
class SaveServiceV3Client;
} // namespace QMX::Online
namespace QMX::Persistence {
struct SaveWrapper;
class SqlitePersistenceSystem;
} // namespace QMX::Persistence
namespace QMX::UI {
class IDialogSystem;
}

namespace QMX::Hud {

class SessionTakeover final
{
public:
    struct Services
    {
        engine::SignalBus& Bus;
        Persistence::SqlitePersistenceSystem& Persistence;
        Online::SaveServiceV3Client& Session;
        platform::IOperatingSystem& Os;
        /// The game scene's context: the windows it shows are found there once the HUD is built.
        engine::Container& Context;
    };
    explicit SessionTakeover(Services services);
    SessionTakeover(const SessionTakeover&) = delete;
    SessionTakeover& operator=(const SessionTakeover&) = delete;

private:
    engine::Task<> AskThePlayer();
    void KeepLocal();
    engine::Task<> TakeCloud(std::shared_ptr<Persistence::SaveWrapper> cloud);

    Services services_;
    engine::Subscription takenOver_;
    engine::OwnerLifetime life_;
};

} // namespace QMX::Hud
