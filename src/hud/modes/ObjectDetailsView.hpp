#pragma once

/// The details of a tapped map object: its name and icon, and the object's own details view under the tab
/// content host.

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
class Input;
class SceneObject;
class Text;
} // namespace engine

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
    };

    void SetParts(Parts parts, const engine::Input* input);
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
    };
    void AddTab(const std::string& key, Tab tab) { tabs_[key] = std::move(tab); }
    /// Shows another tab of the same object; one it does not offer shows the general tab.
    void SwitchTab(const std::string& tab);

    virtual void Initialize(const Core::ObjectDetailViewOpenIntent& intent);
    /// Closes the mode, unless two fingers are on the screen.
    void EndDetails();

    const engine::Ref<engine::SceneObject>& DetailedObject() const { return detailed_; }
    /// The tab whose content shows.
    const std::string& OpenTab() const { return tab_; }

    void OnDisable() override;

private:
    /// The tabs this object offers; a requested one it does not offer falls back to the general tab.
    std::string SelectStartingTab(const std::string& requested, const World::IObjectDetails* details) const;
    void LoadContentView(const std::string& tab, World::IObjectDetails* details);
    void ClearTabContent();

    engine::Ref<engine::SceneObject> detailed_;
    std::string tab_ = ObjectDetailViewTabs::GeneralTabKey;
    engine::Ref<engine::Text> nameLabel_, icon_;
    engine::Ref<engine::SceneObject> contentHost_;
    const engine::Input* input_ = nullptr;
    World::IMapCameraController* camera_ = nullptr;
    ContentFactory contentFactory_;
    std::map<std::string, Tab> tabs_;
    std::vector<engine::Subscription> closeClicks_;
};

} // namespace QMX::Hud
