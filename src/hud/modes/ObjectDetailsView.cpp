#include "hud/modes/ObjectDetailsView.hpp"

#include "core/contracts/Tutorial.hpp"
#include "engine/input/Input.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/controls/Button.hpp"
#include "mapobjects/components/MapObject.hpp"
#include "world/camera/IMapCameraController.hpp"
#include "world/mapinput/MapInputServices.hpp"

namespace QMX::Hud {

void ObjectDetailsView::SetParts(Parts parts, const engine::Input* input)
{
    nameLabel_ = engine::Ref<engine::Text>(parts.ObjectNameLabel);
    icon_ = engine::Ref<engine::Text>(parts.ObjectIcon);
    contentHost_ = engine::Ref<engine::SceneObject>(parts.TabContentHost);
    input_ = input;
    closeClicks_.clear();
    for (engine::Button* button : parts.CloseButtons)
        if (button) closeClicks_.push_back(button->OnClick.Subscribe([this] { EndDetails(); }));
}

void ObjectDetailsView::Initialize(const Core::ObjectDetailViewOpenIntent& intent)
{
    detailed_ = intent.DetailedObject;
    World::IObjectDetails* details = detailed_ ? detailed_->GetComponent<World::IObjectDetails>() : nullptr;
    // A map object without a details face of its own still names itself.
    auto* mapObject = detailed_ ? detailed_->GetComponent<MapObjects::MapObject>() : nullptr;
    if (nameLabel_)
        nameLabel_->SetText(details     ? details->Name()
                            : mapObject ? mapObject->Name()
                            : detailed_ ? detailed_->Name()
                                        : "");
    if (icon_) icon_->SetText(details ? details->Icon() : mapObject ? mapObject->Icon() : "");
    if (camera_ && detailed_) {
        // A region's object stands at the origin with its shape in map coordinates: its details say where it is.
        const engine::Vec3 at = details ? details->Position() : detailed_->Transform().Position();
        camera_->CenterCameraOn({at.x, at.y}, true, std::nullopt, CentringSpeed);
    }
    tab_ = SelectStartingTab(intent.TabToOpen.value_or(ObjectDetailViewTabs::GeneralTabKey), details);
    LoadContentView(tab_, details);
}

std::string ObjectDetailsView::SelectStartingTab(const std::string& requested,
                                                 const World::IObjectDetails* details) const
{
    (void)details;
    if (requested == ObjectDetailViewTabs::GeneralTabKey) return requested;
    const auto tab = tabs_.find(requested);
    if (tab != tabs_.end() && detailed_ && tab->second.Offers && tab->second.Offers(*detailed_)) return requested;
    return ObjectDetailViewTabs::GeneralTabKey;
}

void ObjectDetailsView::LoadContentView(const std::string& tab, World::IObjectDetails* details)
{
    ClearTabContent();
    if (!contentHost_) return;
    if (tab != ObjectDetailViewTabs::GeneralTabKey) {
        const auto other = tabs_.find(tab);
        if (other != tabs_.end() && detailed_ && other->second.Build) other->second.Build(*detailed_, *contentHost_);
        return;
    }
    if (contentFactory_ && detailed_ && contentFactory_(*detailed_, *contentHost_)) return;
    if (details) details->GetDetailsView(*contentHost_);
}

void ObjectDetailsView::SwitchTab(const std::string& tab)
{
    if (!detailed_) return;
    World::IObjectDetails* details = detailed_->GetComponent<World::IObjectDetails>();
    tab_ = SelectStartingTab(tab, details);
    LoadContentView(tab_, details);
}

void ObjectDetailsView::ClearTabContent()
{
    if (!contentHost_) return;
    for (engine::SceneObject& child : contentHost_->Children())
        if (!child.IsDestroying()) child.Destroy();
}

void ObjectDetailsView::EndDetails()
{
    if (input_ && input_->TouchCount() >= 2) return;
    engine::SignalBus* bus = Bus();
    if (!bus) return;
    bus->Fire(Core::StartMapViewSignal{});
    bus->Fire(Core::FireTutorialTriggerSignal{Core::TutorialTrigger::DetailsViewClosed});
    bus->Fire(Core::FireTutorialBackTriggerSignal{Core::TutorialTrigger::RegionActivation});
}

void ObjectDetailsView::OnDisable()
{
    detailed_ = nullptr;
    ClearTabContent();
}

} // namespace QMX::Hud
