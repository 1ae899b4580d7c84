/*
 * Shows one map object at a time: opening resolves its name, icon and kind, sets which tab headers
 * show, picks a starting tab and fills the content host. Further tabs are built by their
 * registered Build; the general tab asks the content factory first and the object's own
 * IObjectDetails second. Player picks come back through the strip's signal and are written to the
 * settings. Parts, services, camera and tabs belong before Initialize, which reads them as it
 * runs.
 */
#include "hud/modes/ObjectDetailsView.hpp"

#include "core/contracts/Tutorial.hpp"
#include "core/shared/Errors.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "engine/input/Input.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/controls/Button.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/components/MapObject.hpp"
#include "mapobjects/production/Upgradable.hpp"
#include "ui/widgets/Tabs.hpp"
#include "world/camera/IMapCameraController.hpp"
#include "world/mapinput/MapInputServices.hpp"
#include "world/strategic/StrategicRegion.hpp"

namespace QMX::Hud {

// May run again with other parts: the old close clicks and tab subscription are dropped first, so
// a button is not heard twice. A null part just has its step skipped.
void ObjectDetailsView::SetParts(Parts parts, const engine::Input* input)
{
    nameLabel_ = engine::Ref<engine::Text>(parts.ObjectNameLabel);
    icon_ = engine::Ref<engine::Text>(parts.ObjectIcon);
    contentHost_ = engine::Ref<engine::SceneObject>(parts.TabContentHost);
    input_ = input;
    closeClicks_.clear();
    for (engine::Button* button : parts.CloseButtons)
        if (button) closeClicks_.push_back(button->OnClick.Subscribe([this] { EndDetails(); }));
    strip_ = parts.Tabs;
    onTabChanged_ = {};
    if (strip_)
        onTabChanged_ = strip_->OnHeaderChanged.Subscribe(
            [this](UI::DorVaneTabUI&, UI::DorVaneTabHeaderUI& header) { OnTabChanged(header); });
}

const char* ObjectDetailsView::UpgradeTabKey()
{
    return ObjectDetailViewTabs::UpgradeTabkey;
}

void ObjectDetailsView::Initialize(const Core::ObjectDetailViewOpenIntent& intent)
{
    // A null object still opens the view, with empty texts, the kind "other" and the general tab.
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
    // The kind is part of the key under which a later pick is remembered. The headers follow
    // before Header(tab_) is asked, because that search passes over inactive ones.
    objectType_ = DetermineObjectType(detailed_.Get());
    ShowHeaders();
    tab_ = SelectStartingTab(intent.TabToOpen.value_or(ObjectDetailViewTabs::GeneralTabKey));
    // Opening selects quietly: only a player's pick is remembered.
    if (UI::DorVaneTabHeaderUI* header = Header(tab_); header && strip_) strip_->ChangeHeader(header, false, false);
    LoadContentView(tab_, details);
    if (engine::SignalBus* bus = Bus(); bus && objectType_ == "region")
        bus->Fire(Core::FireTutorialTriggerSignal{Core::TutorialTrigger::RegionDetailsOpen});
}

std::string ObjectDetailsView::DetermineObjectType(engine::SceneObject* detailed)
{
    if (!detailed) return "other";
    // An object with both components counts as a region, so the order of these tests matters.
    if (detailed->GetComponent<World::StrategicRegion>()) return "region";
    if (detailed->GetComponent<MapObjects::Building>()) return "building";
    return "other";
}

// The general tab exists even without an object, which makes it the fallback for SelectStartingTab
// and SwitchTab. Any other tab needs an entry in tabs_ whose Offers is set and accepts the object;
// the upgrade tab must then pass its own checks as well.
bool ObjectDetailsView::ShowsTab(const std::string& tab) const
{
    if (tab == ObjectDetailViewTabs::GeneralTabKey) return true;
    if (!detailed_) return false;
    const auto offered = tabs_.find(tab);
    if (offered == tabs_.end() || !offered->second.Offers || !offered->second.Offers(*detailed_)) return false;
    if (tab == ObjectDetailViewTabs::UpgradeTabkey) {
        // Upgrades open with their unlock, for objects that say they show them.
        const auto* details = detailed_->GetComponent<World::IObjectDetails>();
        const bool unlocked =
            services_.Progress && services_.Progress->IsUnlocked(Core::ProgressUnlockType::BuildingUpgrades, 0);
        return unlocked && details && details->ShouldDisplayUpgradableTab() &&
               detailed_->GetComponent<MapObjects::Upgradable>();
    }
    return true;
}

void ObjectDetailsView::ShowHeaders()
{
    if (!strip_) return;
    for (const char* key : {ObjectDetailViewTabs::UpgradeTabkey, ObjectDetailViewTabs::GlobalProductionTabKey}) {
        UI::DorVaneTabHeaderUI* header = nullptr;
        // Inactive headers are searched too, since one hidden for the last object must be found
        // again to show for this one.
        for (auto* h : strip_->Object().GetComponentsInChildren<UI::DorVaneTabHeaderUI>(true))
            if (h->TabValue() == key) header = h;
        if (!header) continue;
        const bool shown = ShowsTab(key);
        if (header->Object().ActiveSelf() != shown) header->Object().SetActive(shown);
        const auto tab = tabs_.find(key);
        // A hidden tab's dresser is called with null, which it must accept; that is its chance to
        // clear the last object's badge.
        if (tab != tabs_.end() && tab->second.DressHeader)
            tab->second.DressHeader(shown ? detailed_.Get() : nullptr, *header);
    }
}

UI::DorVaneTabHeaderUI* ObjectDetailsView::Header(const std::string& tab) const
{
    if (!strip_) return nullptr;
    for (auto* h : strip_->Object().GetComponentsInChildren<UI::DorVaneTabHeaderUI>(false))
        if (h->TabValue() == tab && !h->Object().IsDestroying()) return h;
    return nullptr;
}

// For example, a building ready to claim and opened with "Details" starts on "Upgradable" if that
// tab shows. Opened with "RegionProductionTab" it keeps that tab, or gets "Details" when it is not
// offered.
std::string ObjectDetailsView::SelectStartingTab(const std::string& requested) const
{
    std::string tab = requested;
    // An upgrade waiting to be claimed is what the player comes for.
    const auto* upgradable = detailed_ ? detailed_->GetComponent<MapObjects::Upgradable>() : nullptr;
    if (tab == ObjectDetailViewTabs::GeneralTabKey && upgradable &&
        upgradable->CurrentState() == Core::UpgradableState::ReadyToClaimUpgrade && ShowsTab(UpgradeTabKey()))
        tab = UpgradeTabKey();
    return ShowsTab(tab) ? tab : std::string(ObjectDetailViewTabs::GeneralTabKey);
}

void ObjectDetailsView::LoadContentView(const std::string& tab, World::IObjectDetails* details)
{
    // Cleared ahead of the early returns and the throw, so the last tab's content does not stay
    // under a new one.
    ClearTabContent();
    if (!contentHost_ || !detailed_) return;
    engine::SignalBus* bus = Bus();
    // Initialize and SwitchTab filter through ShowsTab, which requires an Upgradable; a header
    // pick does not, so the component is checked here.
    if (tab == ObjectDetailViewTabs::UpgradeTabkey && !detailed_->GetComponent<MapObjects::Upgradable>())
        throw Core::InvalidOperationError(
            "Tried to spawn Upgradable details tab but the object being in detail has no Upgradable component.");
    if (tab != ObjectDetailViewTabs::GeneralTabKey) {
        const auto other = tabs_.find(tab);
        if (other != tabs_.end() && other->second.Build) other->second.Build(*detailed_, *contentHost_);
        if (bus && tab == ObjectDetailViewTabs::UpgradeTabkey)
            bus->Fire(Core::FireTutorialTriggerSignal{Core::TutorialTrigger::UpgradesTabSelected});
        if (bus && tab == ObjectDetailViewTabs::GlobalProductionTabKey)
            bus->Fire(Core::FireTutorialTriggerSignal{Core::TutorialTrigger::GlobalProductionTabOpened});
        return;
    }
    if (contentFactory_ && contentFactory_(*detailed_, *contentHost_)) return;
    if (details) details->GetDetailsView(*contentHost_);
}

void ObjectDetailsView::OnTabChanged(UI::DorVaneTabHeaderUI& header)
{
    if (!detailed_) return;
    const std::string value = header.TabValue();
    if (services_.Settings) {
        // One key serves all objects of a kind: a pick on any building goes to
        // "ExtendedDetailsTab_building".
        services_.Settings->SetString(RememberedPanelPrefKey(), value);
        services_.Settings->Save();
    }
    tab_ = value;
    LoadContentView(tab_, detailed_->GetComponent<World::IObjectDetails>());
}

void ObjectDetailsView::SwitchTab(const std::string& tab)
{
    if (!detailed_) return;
    const std::string shown = ShowsTab(tab) ? tab : std::string(ObjectDetailViewTabs::GeneralTabKey);
    UI::DorVaneTabHeaderUI* header = Header(shown);
    if (strip_ && header) {
        // As a pick of the header: remembered, and its content loaded by the change.
        if (strip_->SelectedHeader() != header) {
            strip_->ChangeHeader(header, true, true);
            return;
        }
    }
    // Reached without a strip, without a header for the tab, or with that header already selected:
    // the content is rebuilt, but no setting is written.
    tab_ = shown;
    LoadContentView(tab_, detailed_->GetComponent<World::IObjectDetails>());
}

void ObjectDetailsView::ClearTabContent()
{
    if (!contentHost_) return;
    for (engine::SceneObject& child : contentHost_->Children())
        if (!child.IsDestroying()) child.Destroy();
}

// Closing is only asked for by signal; the object is let go in OnDisable. Without an input the
// finger check is skipped, and without a bus nothing happens.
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
    // With the object gone, a late tab change or SwitchTab returns early instead of filling a
    // disabled view. tab_ and objectType_ keep their last values.
    detailed_ = nullptr;
    ClearTabContent();
}

} // namespace QMX::Hud
