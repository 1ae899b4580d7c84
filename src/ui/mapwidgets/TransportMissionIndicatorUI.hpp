#pragma once

/// The marker on an entrance banner that shows while a transport mission of the banner's owner runs.

#include <string>

#include "engine/scene/Component.hpp"

namespace QMX::MapObjects {
class MapObjectDecorSystem;
}
namespace QMX::Transport {
class TransportManager;
}

namespace QMX::UI {

class TransportMissionIndicatorUI final : public engine::Component
{
public:
    static constexpr const char* ContainerName = "MissionIndicator";
    static constexpr const char* AnimationPartName = "Animation";

    TransportMissionIndicatorUI() = default;
    TransportMissionIndicatorUI(const Transport::TransportManager* transport, MapObjects::MapObjectDecorSystem* decor)
        : transport_(transport), decor_(decor)
    {}

    /// Makes the marker under this object, scaled by `indicatorScale`, and shows it from now on while the
    /// transport manager holds a mission for `ownerId`.
    void Initialize(std::string ownerId, float indicatorScale);

    engine::SceneObject* IndicatorContainer() const { return container_; }
    const std::string& OwnerId() const { return ownerId_; }

protected:
    void Inject(engine::Container& container) override;
    void LateUpdate() override;

private:
    void Evaluate();

    const Transport::TransportManager* transport_ = nullptr;
    MapObjects::MapObjectDecorSystem* decor_ = nullptr;
    std::string ownerId_;
    engine::SceneObject* container_ = nullptr;
    bool isInitialized_ = false;
};

} // namespace QMX::UI
