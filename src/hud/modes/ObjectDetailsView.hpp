#pragma once

/// The details of a tapped map object: its name and icon, the strip of its tabs (its own details, its upgrades,
/// a region's production) and the chosen tab's content under the tab content host.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/contracts/HudSignals.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "hud/modes/HUDViewBase.hpp"

namespace engine {
class Button;
class ISettingsStore;
class Input;
class SceneObject;
class Text;
} // namespace engine

namespace QMX::Economy {
class IProgressSystem;
}

namespace QMX::UI {
class DorVaneTabHeaderUI;
class DorVaneTabUI;
} // namespace QMX::UI

namespace QMX::World {
class IMapCameraController;
class IObjectDetails;
} // namespace QMX::World

namespace QMX::Hud {

struct ObjectDetailViewTabs
{
    static constexpr const char* GeneralTabKey = "Details";
    static constexpr const char* UpgradeTabkey = "Upgradable";
    static constexpr const char* GlobalProductionTabKey = "RegionProductionTab";
};

class ObjectDetailsView : public HUDViewBase
{
public:
    struct Parts
    {
        engine::Text* ObjectNameLabel = nullptr;
        engine::Text* ObjectIcon = nullptr;
        engine::SceneObject* TabContentHost = nullptr;
        std::vector<engine::Button*> CloseButtons; // the close button and the overlay
        /// The strip whose headers carry the tab keys as values; none shows the chosen tab without headers.
        UI::DorVaneTabUI* Tabs = nullptr;
    };
    /// Where the last chosen tab is written, and the flag that opens the upgrade tab.
    struct Services
    {
        engine::ISettingsStore* Settings = nullptr;
        const Economy::IProgressSystem* Progress = nullptr;
    };
    static constexpr const char* RememberedPanelPrefKeyPrefix = "ExtendedDetailsTab_";

    void SetParts(Parts parts, const engine::Input* input);
    void SetServices(Services services) { services_ = services; }
    /// The map camera that brings the object to the middle of the screen, above the panel.
    void SetMapCamera(World::IMapCameraController* camera) { camera_ = camera; }
    static constexpr float CentringSpeed = 3;
    /// Builds the content of objects the HUD draws itself (buildings) under the host; false leaves it to the
    /// object's own details view.
    using ContentFactory = std::function<bool(engine::SceneObject& detailed, engine::SceneObject& host)>;
    void SetContentFactory(ContentFactory factory) { contentFactory_ = std::move(factory); }
    /// A further tab: offered for the objects `offers` accepts, its content built by `build`.
    struct Tab
    {
        std::function<bool(engine::SceneObject& detailed)> Offers;
        ContentFactory Build;
        /// Dresses the tab's header for each object shown (a badge of its state); may be empty.
        std::function<void(engine::SceneObject* detailed, UI::DorVaneTabHeaderUI& header)> DressHeader;
    };
    void AddTab(const std::string& key, Tab tab) { tabs_[key] = std::move(tab); }
    /// Shows another tab of the same object as a pick of its header would, remembering it; one it does not
    /// offer shows the general tab.
    void SwitchTab(const std::string& tab);
    /// The upgrade tab, when the object shows it.
    void SelectUpgradeTabIfExists() { SwitchTab(UpgradeTabKey()); }

    virtual void Initialize(const Core::ObjectDetailViewOpenIntent& intent);
    /// Closes the mode, unless two fingers are on the screen.
    void EndDetails();

    const engine::Ref<engine::SceneObject>& DetailedObject() const { return detailed_; }
    /// The tab whose content shows.
    const std::string& OpenTab() const { return tab_; }
    /// "region", "building" or "other": the kind of the object shown, whose last chosen tab is remembered.
    const std::string& ObjectType() const { return objectType_; }
    std::string RememberedPanelPrefKey() const { return RememberedPanelPrefKeyPrefix + objectType_; }
    /// Whether the object shown has the tab (its header shows).
    bool ShowsTab(const std::string& tab) const;

    void OnDisable() override;

private:
    static const char* UpgradeTabKey();
    /// The requested tab, or the upgrade tab of an upgrade ready to claim; one the object does not show falls
    /// back to the general tab.
    std::string SelectStartingTab(const std::string& requested) const;
    void LoadContentView(const std::string& tab, World::IObjectDetails* details);
    void ClearTabContent();
    void ShowHeaders();
    UI::DorVaneTabHeaderUI* Header(const std::string& tab) const;
    void OnTabChanged(UI::DorVaneTabHeaderUI& header);
    static std::string DetermineObjectType(engine::SceneObject* detailed);

    engine::Ref<engine::SceneObject> detailed_;
    std::string tab_ = ObjectDetailViewTabs::GeneralTabKey;
    engine::Ref<engine::Text> nameLabel_, icon_;
    engine::Ref<engine::SceneObject> contentHost_;
    const engine::Input* input_ = nullptr;
    World::IMapCameraController* camera_ = nullptr;
    ContentFactory contentFactory_;
    std::map<std::string, Tab> tabs_;
    std::vector<engine::Subscription> closeClicks_;
    UI::DorVaneTabUI* strip_ = nullptr;
    Services services_;
    std::string objectType_ = "other";
    engine::Subscription onTabChanged_;
};

} // namespace QMX::Hud
