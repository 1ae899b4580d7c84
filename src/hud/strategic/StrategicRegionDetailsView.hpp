#pragma once

#include <memory>

/// A region's details on the strategic map, by its state: an inactive region offers its activation, a region
/// being opened lists what it still needs, an opened one lists what each level unlocks and lets the player in.

#include <string>
#include <vector>

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "hud/strategic/StrategicViewServices.hpp"
#include "world/strategic/IStrategicRegion.hpp"

namespace engine {
class Button;
class UiBuilder;
class SceneObject;
class Text;
} // namespace engine

namespace QMX::World {
class StrategicRegion;
class StrategicRegionTargetable;
} // namespace QMX::World

namespace QMX::Hud {

class SetDestinationActionViewUI;
class StrategicRegionProductFulfillmentUI;

/// The base of the three contents.
class StrategicRegionStateDetailsView : public engine::Component
{
public:
    explicit StrategicRegionStateDetailsView(StrategicViewServices services) : services_(services) {}
    virtual void Initialize(World::StrategicRegion& region, World::StrategicRegionTargetable& targetable);

protected:
    StrategicViewServices services_;
    World::StrategicRegion* watchedRegion_ = nullptr;
    World::StrategicRegionTargetable* watchedRegionTargetable_ = nullptr;

private:
    /// The region's tier as the tier-gated parts of the content watch it.
    class RegionTier;
    std::shared_ptr<RegionTier> tier_;
};

class StrategicRegionInactiveDetailsView final : public StrategicRegionStateDetailsView
{
public:
    engine::Button* activateButton = nullptr;
    engine::SceneObject* activationActionContent = nullptr;
    engine::Text* instructionLabel1 = nullptr;
    engine::Text* instructionLabel2 = nullptr;
    engine::SceneObject* specializationInfoContainer = nullptr;
    engine::Text* specializationIcon = nullptr;
    engine::Text* specializationLabel = nullptr;

    using StrategicRegionStateDetailsView::StrategicRegionStateDetailsView;
    void Initialize(World::StrategicRegion& region, World::StrategicRegionTargetable& targetable) override;

protected:
    void Update() override;
    void OnDestroy() override { onActivate_ = {}; }

private:
    bool ActivationOffered() const;
    void UpdateDetails();
    void OpenActivationPrompt();
    void ConfirmActivation();

    bool previousIsAllowedToUnlock_ = false;
    engine::Subscription onActivate_;
};

class StrategicRegionActiveDetailsView final : public StrategicRegionStateDetailsView
{
public:
    StrategicRegionProductFulfillmentUI* fullfillmentUI = nullptr;
    using StrategicRegionStateDetailsView::StrategicRegionStateDetailsView;
    void Initialize(World::StrategicRegion& region, World::StrategicRegionTargetable& targetable) override;
};

class RegionProgressLevelUnlockDetailsUI;

class StrategicRegionOpenedDetailsView final : public StrategicRegionStateDetailsView
{
public:
    engine::Button* activateButton = nullptr;
    /// Sends goods from the region's storage by plane to another region, and shows the flight while it runs.
    SetDestinationActionViewUI* sendAction = nullptr;
    RegionProgressLevelUnlockDetailsUI* regionProgressLevelUnlocksDisplay = nullptr;
    /// Opens the region's production tab: its storage and its extractor.
    engine::Button* productionTabButton = nullptr;
    using StrategicRegionStateDetailsView::StrategicRegionStateDetailsView;
    void Initialize(World::StrategicRegion& region, World::StrategicRegionTargetable& targetable) override;

protected:
    void OnDestroy() override
    {
        onEnter_ = {};
        onProductionTab_ = {};
    }

private:
    engine::Subscription onEnter_, onProductionTab_;
};

/// What each region level brings, browsed level by level from 1 to the next one.
class RegionProgressLevelUnlockDetailsUI final : public engine::Component
{
public:
    struct Perk
    {
        std::string Icon;
        std::string Text;
        bool Silhouette = false;
    };

    engine::Text* levelLabel = nullptr;
    engine::Button* leftButton = nullptr;
    engine::Button* rightButton = nullptr;
    engine::SceneObject* totalListingButton = nullptr;
    engine::Text* mainLabel = nullptr;
    engine::SceneObject* perksHost = nullptr;

    explicit RegionProgressLevelUnlockDetailsUI(StrategicViewServices services) : services_(services) {}
    void Initialize(World::IStrategicRegion& region);

    int MinSelectableLevel() const { return 1; }
    /// The level after the region's.
    int MaxSelectableLevel() const;
    int SelectedLevel() const { return selectedLevel_; }
    void SelectPrevious();
    void SelectNext();
    /// The perks of a level, in the order they show.
    std::vector<Perk> PerksOf(int level) const;
    /// The region effects a level brings, or with totals every one in force at it.
    std::vector<Perk> EffectPerksOf(int level, bool totals) const;
    /// The window listing every region effect in force at the region's level.
    void OpenTotalListing();

protected:
    void OnDestroy() override
    {
        onLeft_ = {};
        onRight_ = {};
        onTotal_ = {};
    }

private:
    void Refresh();

    StrategicViewServices services_;
    World::IStrategicRegion* region_ = nullptr;
    int selectedLevel_ = 1;
    engine::Subscription onLeft_, onRight_, onTotal_;
};

/// Chooses, creates and replaces the content of the region's state.
class StrategicRegionDetailsView final : public engine::Component
{
public:
    explicit StrategicRegionDetailsView(StrategicViewServices services) : services_(services) {}
    void Initialize(World::StrategicRegion& region);
    /// The content shown now.
    StrategicRegionStateDetailsView* Content() const { return content_.Get(); }

protected:
    void OnDestroy() override { onState_ = {}; }

private:
    void SpawnStateContent();

    StrategicViewServices services_;
    World::StrategicRegion* watchedStrategicRegion_ = nullptr;
    engine::Ref<StrategicRegionStateDetailsView> content_;
    engine::Subscription onState_;
};

/// The level-unlock browser in a popup, for the region being played.
class RegionProgressLevelUnlockWindowUI final : public engine::Component
{
public:
    engine::Button* closeButton = nullptr;
    RegionProgressLevelUnlockDetailsUI* unlockDetails = nullptr;
    void Initialize(World::IStrategicRegion& region);

protected:
    void OnDestroy() override { onClose_ = {}; }

private:
    engine::Subscription onClose_;
};

/// The templates of the three contents, built under a parent.
struct StrategicRegionDetailsTemplates
{
    static StrategicRegionStateDetailsView& Create(engine::SceneObject& parent, World::RegionState state,
                                                   const StrategicViewServices& services);
    /// The browser of what each level unlocks, filling a parent.
    static RegionProgressLevelUnlockDetailsUI& LevelUnlockBrowser(engine::UiBuilder& parent,
                                                                  const StrategicViewServices& services);
    /// The browser in its window, under the popup host.
    static RegionProgressLevelUnlockWindowUI& LevelUnlockWindow(engine::SceneObject& parent,
                                                                const StrategicViewServices& services);
};

} // namespace QMX::Hud
