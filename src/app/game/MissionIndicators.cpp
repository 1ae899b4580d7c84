#include "app/game/MissionIndicators.hpp"

#include "engine/di/Container.hpp"
#include "engine/scene/SceneObject.hpp"
#include "mapobjects/production/MapObjectDecorSystem.hpp"
#include "transport/missions/TransportManager.hpp"
#include "ui/mapwidgets/TransportMissionIndicatorUI.hpp"

namespace QMX::App {

engine::SceneObject& TransportMissionIndicators::Attach(engine::SceneObject& parent, const std::string& ownerId,
                                                        float scale)
{
    // The scene's decor exists once a regional map placed it (it listens to signals only a regional map
    // declares); before that the marker has no picture.
    MapObjects::MapObjectDecorSystem* decor = decor_ ? decor_ : slot_->Value();
    auto& indicator = parent.AddComponent<UI::TransportMissionIndicatorUI>(&transport_, decor);
    indicator.Initialize(ownerId, scale);
    return *indicator.IndicatorContainer();
}

void BindMissionIndicators(engine::Container& context)
{
    context.BindSingle<World::IMissionIndicators, TransportMissionIndicators>([](engine::Resolver& r) {
        // The slot, not the system: asking for the system would make it before the signals it listens to exist.
        return std::make_unique<TransportMissionIndicators>(r.Get<Transport::TransportManager>(), nullptr,
                                                            &r.Get<MapObjects::MapObjectDecorSlot>());
    });
}

} // namespace QMX::App
