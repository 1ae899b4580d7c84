#pragma once
/// The strategic regions' mission markers, made by the UI's transport-mission indicator over the transport
/// manager and the scene's decor.

#include <string>

#include "world/strategic/StrategicServices.hpp"

namespace engine {
class Container;
}
namespace QMX::MapObjects {
class MapObjectDecorSlot;
class MapObjectDecorSystem;
} // namespace QMX::MapObjects
namespace QMX::Transport {
class TransportManager;
}

namespace QMX::App {

class TransportMissionIndicators final : public World::IMissionIndicators
{
public:
    /// The decor is the scene's own system where one is bound, else the slot's.
    TransportMissionIndicators(const Transport::TransportManager& transport, MapObjects::MapObjectDecorSystem* decor,
                               MapObjects::MapObjectDecorSlot* slot)
        : transport_(transport), decor_(decor), slot_(slot)
    {}
    engine::SceneObject& Attach(engine::SceneObject& parent, const std::string& ownerId, float scale) override;

private:
    const Transport::TransportManager& transport_;
    MapObjects::MapObjectDecorSystem* decor_;
    MapObjects::MapObjectDecorSlot* slot_;
};

void BindMissionIndicators(engine::Container& context);

} // namespace QMX::App
