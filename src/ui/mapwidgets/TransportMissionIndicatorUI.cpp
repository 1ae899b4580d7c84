#include "ui/mapwidgets/TransportMissionIndicatorUI.hpp"

#include "engine/di/Container.hpp"
#include "engine/scene/SceneObject.hpp"
#include "mapobjects/production/MapObjectDecorSystem.hpp"
#include "transport/missions/TransportManager.hpp"

namespace QMX::UI {

void TransportMissionIndicatorUI::Inject(engine::Container& container)
{
    if (!transport_)
        transport_ = container.TryGet<Transport::TransportManager>(); // the HUD's own tests compose views without it
    if (!decor_) {
        decor_ = container.TryGet<MapObjects::MapObjectDecorSystem>(); // only a test binds the system itself
        if (auto* slot = decor_ ? nullptr : container.TryGet<MapObjects::MapObjectDecorSlot>()) // as above
            decor_ = slot->Value();
    }
}

void TransportMissionIndicatorUI::Initialize(std::string ownerId, float indicatorScale)
{
    ownerId_ = std::move(ownerId);
    if (!container_) {
        container_ = &Object().AddChild(ContainerName);
        engine::SceneObject& animation = container_->AddChild(AnimationPartName);
        if (decor_) decor_->SpawnEntranceMissionIndicator(animation, indicatorScale);
    }
    Evaluate();
    isInitialized_ = true;
}

void TransportMissionIndicatorUI::LateUpdate()
{
    if (isInitialized_) Evaluate();
}

void TransportMissionIndicatorUI::Evaluate()
{
    const bool running = transport_ && transport_->GetTransportMissionForOwner(ownerId_) != nullptr;
    if (container_->ActiveSelf() != running) container_->SetActive(running);
}

} // namespace QMX::UI
