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
    // The scene's decor, once a regional map placed it; a marker's own test has no slot, and no picture.
    if (!decor_)
        if (const auto* slot = container.TryGet<MapObjects::MapObjectDecorSlot>()) decor_ = slot->Value();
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
