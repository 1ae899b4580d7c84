#pragma once

/// The upgrade tab of a building's details: a strip of level icons around the next level, the perks of the
/// selected level (its gains, or the totals), and for the next level its start, diamond finish and claim.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tween/TweenManager.hpp"
#include "hud/production/FeatureViewServices.hpp"
#include "mapobjects/production/Upgradable.hpp"
#include "ui/shared/SharedWidgets.hpp"

namespace engine {
class Button;
class Image;
class SceneObject;
class Text;
class Toggle;
} // namespace engine
namespace QMX::Economy {
class EffectLevelScalingLibrary;
}
namespace QMX::MapObjects {
class Upgradable;
}

namespace QMX::Hud {

class PremiumPurchaseButton;
class UpgradeDetailsUI;

/// The running upgrade on its level icon: its progress, and a cancel that works only on the selected icon.
class UpgradeProgressUI final : public engine::Component
{
public:
    struct Parts
    {
        engine::SceneObject* Progress = nullptr; // carries the bar and the time display
        engine::Button* CancelProgressButton = nullptr;
    };
    UpgradeProgressUI(const FeatureViewServices& services, Parts parts) : services_(services), parts_(parts) {}
    void Initialize(MapObjects::Upgradable& upgradable, std::function<bool()> canCancel);
    void OnCancelPressed();
    void Update() override;

protected:
    void OnDestroy() override;

private:
    const FeatureViewServices& services_;
    Parts parts_;
    engine::Ref<MapObjects::Upgradable> tracked_;
    std::function<bool()> canCancel_;
    engine::Subscription onStarted_, onReady_, onCancel_;
};

/// One level of the strip: the upgrade that raises the level from k - 1 to k, shown as k + 1.
class UpgradeLevelIconUI final : public engine::Component
{
public:
    /// What the icon keeps of its colours while its level's upgrade runs.
    static constexpr float DarkenedShare = 0.3f;
    struct Parts
    {
        engine::Text* LevelDisplayLabel = nullptr;
        engine::SceneObject* LockedIcon = nullptr;
        engine::SceneObject* CompletedIcon = nullptr;
        engine::Text* MainIcon = nullptr;
        engine::SceneObject* Background = nullptr;
        engine::SceneObject* ProgressParent = nullptr;
    };
    UpgradeLevelIconUI(const FeatureViewServices& services, Parts parts) : services_(services), parts_(parts) {}
    void Initialize(UpgradeDetailsUI& parent, MapObjects::Upgradable& upgradable, int32_t level,
                    const std::string& objectIcon, int32_t effectGrade);
    int32_t IconUpgradableLevel() const { return level_; }
    UpgradeProgressUI* Progress() const { return progress_.Get(); }

protected:
    void OnDestroy() override;

private:
    void RefreshSmallIcons();
    void TryShowProgress();
    void RemoveProgress();

    const FeatureViewServices& services_;
    Parts parts_;
    UpgradeDetailsUI* parent_ = nullptr;
    engine::Ref<MapObjects::Upgradable> watched_;
    engine::Ref<UpgradeProgressUI> progress_;
    int32_t level_ = 0;
    engine::Subscription onLevel_, onState_;
};

/// Start (after the balance check and a confirmation), finish with diamonds, or claim the next level.
class UpgradeActionsUI final : public engine::Component
{
public:
    struct Parts
    {
        engine::Button* UpgradeButton = nullptr;
        engine::Text* UpgradeCostLabel = nullptr;
        PremiumPurchaseButton* BoostButton = nullptr;
        engine::Button* ClaimButton = nullptr;
    };
    UpgradeActionsUI(const FeatureViewServices& services, Parts parts) : services_(services), parts_(parts) {}
    void Initialize(MapObjects::Upgradable& upgradable, const std::string& upgradedEntityName);
    void OnStartPressed();
    void OnClaimPressed();
    void Update() override;

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    std::string PriceString() const;
    /// The first currency of the next level's price that the balance falls short of, with the price in it.
    std::optional<std::pair<Core::CurrencyType, float>> FirstShortCurrency() const;
    void UpdateVisibility();
    void UpdateStartButton();

    const FeatureViewServices& services_;
    Parts parts_;
    engine::Ref<MapObjects::Upgradable> tracked_;
    std::string entityName_;
    int32_t previousState_ = -1;
    bool isInitialized_ = false;
    /// Whether the button shows the price as affordable, and its own colours for that look.
    std::optional<bool> affordableLook_;
    engine::Color labelColour_ = engine::Color::White(), faceColour_ = engine::Color::White();
    engine::Subscription onStart_, onClaim_;
};

class UpgradeDetailsUI final : public engine::Component
{
public:
    static constexpr int32_t AmountOfPreviousIconsDisplay = 8;
    static constexpr int32_t AmountOfFurtherIconsDisplay = 8;
    struct Parts
    {
        engine::Text* UpgradableLevelLabel = nullptr;
        engine::Text* EffectsAtLevelLabel = nullptr;
        engine::SceneObject* LevelIconsHost = nullptr;
        engine::SceneObject* PerksListingHost = nullptr;
        UpgradeActionsUI* Actions = nullptr;
        engine::SceneObject* NoticeContainer = nullptr;
        engine::Text* Notice = nullptr;
        engine::Toggle* TotalsSwitch = nullptr;
    };
    UpgradeDetailsUI(const FeatureViewServices& services, Parts parts,
                     const Economy::EffectLevelScalingLibrary* scaling)
        : services_(services), parts_(parts), scaling_(scaling)
    {}
    /// The effects model whose first scaling of a level gives its icon; the object's own icon without one.
    void SetEffectsModel(std::string model, std::string objectIcon);
    void Initialize(MapObjects::Upgradable& upgradable, const std::string& objectName);

    /// The levels of the icons, first to last, and the one in the centre.
    std::vector<int32_t> IconLevels() const;
    UpgradeLevelIconUI* SelectedIcon() const { return selected_; }
    /// What the strip does when its centre moves to another icon.
    void Select(int32_t level);
    void SelectNext(int direction);
    void SetDisplayTotals(bool totals);
    /// The perk lines shown: icon and text, first to last.
    std::vector<std::string> PerkLines() const;

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    void RespawnUpgradeLevelIcons();
    UpgradeLevelIconUI& AddNewIcon(int32_t level, bool atFront);
    void Rebalance();
    void OnLevelChanged();
    void UpdateTitleAndPerks();
    void EvalActions();

    const FeatureViewServices& services_;
    Parts parts_;
    const Economy::EffectLevelScalingLibrary* scaling_;
    engine::Ref<MapObjects::Upgradable> upgradable_;
    std::vector<UpgradeLevelIconUI*> icons_;
    UpgradeLevelIconUI* selected_ = nullptr;
    std::string effectsModel_, objectIcon_;
    bool isInitialized_ = false, displayTotals_ = false;
    engine::Subscription onLevel_, onTotals_;
};

/// The badge on the way to the upgrade tab: a glow while an upgrade runs or waits, its fill following the
/// running upgrade, sparkles once it can be claimed, and a double kick every so often while one can start.
class UpgradeStateNotificationUI final : public UI::FadeVisibilityUI
{
public:
    static constexpr const char* KickTweenId = "UpgradeStateNotification.DoubleKickAnim";
    struct Parts
    {
        engine::SceneObject* UpgradeBackground = nullptr;
        engine::Image* UpgradeFill = nullptr;
        engine::SceneObject* Particles = nullptr;
        engine::SceneObject* Glow = nullptr;
    };
    UpgradeStateNotificationUI(engine::TweenManager* tweens, Parts parts) : parts_(parts) { SetTweens(tweens); }
    void Initialize(MapObjects::Upgradable& upgradable);
    MapObjects::Upgradable* WatchedUpgradable() const { return watched_.Get(); }
    bool Kicking() const { return kick_.IsActive(); }

    void Update() override;

    /// The badge over a corner of `parent` (the tab's button).
    static UpgradeStateNotificationUI& Build(engine::SceneObject& parent, engine::TweenManager* tweens,
                                             MapObjects::Upgradable& upgradable);

protected:
    void OnDestroy() override
    {
        FadeVisibilityUI::OnDestroy();
        kick_.Kill();
    }

private:
    void DrawState(Core::UpgradableState state);

    Parts parts_;
    engine::Ref<MapObjects::Upgradable> watched_;
    std::optional<Core::UpgradableState> previous_;
    engine::TweenHandle kick_;
};

} // namespace QMX::Hud
