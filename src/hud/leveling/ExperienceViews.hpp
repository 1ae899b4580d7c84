#pragma once

/// Experience on the HUD: a region's stars that hold back what is still flying to them and fill as it lands,
/// the current region's level display with its experience bar, and the player's level plate.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "hud/leveling/LevelingStars.hpp"
#include "world/strategic/RegionLevelingData.hpp"

namespace engine {
class Container;
class SignalBus;
class Slider;
class Text;
} // namespace engine
namespace QMX::Economy {
class IPlayerProgression;
class IWorldRegions;
} // namespace QMX::Economy
namespace QMX::UI {
class DorVaneProgressBar;
}
namespace QMX::World {
class IStrategicRegion;
class IWorld;
} // namespace QMX::World

namespace QMX::Hud {

class ItemCollectionEmitter;
class ItemCollectionReceiver;
class ObjectDetailsView;

/// A star row bound to a region's levels: it shows the progress without the experience still flying to its
/// receiver, and fills up as the icons land.
class LevelingStarsEntityTrackerUI final : public engine::Component
{
public:
    LevelingStarsEntityTrackerUI(LevelingStarsUI& stars, ItemCollectionReceiver* receiver)
        : stars_(&stars), receiver_(receiver)
    {}
    void Initialize(World::RegionLevelingData& entity, int numberOfDisplayedStars);
    /// (tier, progress) of the entity before what is still in flight.
    std::pair<int32_t, float> CalculateDisplayProgress() const;
    LevelingStarsUI& Stars() const { return *stars_; }

    void OnEnable() override;
    void Update() override;

protected:
    void OnDestroy() override;

private:
    void UpdateDisplay(std::pair<int32_t, float> progress, bool animate);

    LevelingStarsUI* stars_;
    ItemCollectionReceiver* receiver_;
    engine::Ref<World::RegionLevelingData> entity_;
    engine::Subscription onLevel_, onTierProgress_;
    int64_t seenExperience_ = -1;
    float seenIncoming_ = 0;
    bool isDirty_ = false;
    bool isInitialized_ = false;
};

/// Keeps the row's receiver on the star being filled, under the id of the region the row shows.
class LevelingStarsItemCollectionReceiverUpdater final : public engine::Component
{
public:
    LevelingStarsItemCollectionReceiverUpdater(LevelingStarsUI& stars, ItemCollectionReceiver& receiver,
                                               std::string receiverIdPrefix);
    void Reinitialize(const std::string& receivingObjectId);

protected:
    void OnDestroy() override;

private:
    void PointAtCurrentStar();

    LevelingStarsUI* stars_;
    ItemCollectionReceiver* receiver_;
    std::string prefix_;
    engine::Subscription onUpdated_, onRespawned_;
};

/// The experience bar of a level: "into the level / the level's span".
class XpBarUI final : public engine::Component
{
public:
    explicit XpBarUI(UI::DorVaneProgressBar& bar) : bar_(&bar) {}
    void Initialize(const World::RegionLevelingData& entity);

private:
    UI::DorVaneProgressBar* bar_;
};

/// A level and its experience as text and a slider, rewritten the frame after the experience changed.
class ExperienceViewController final : public engine::Component
{
public:
    struct Parts
    {
        engine::Text* LevelText = nullptr;
        engine::Text* ExperienceText = nullptr;
        engine::Slider* ExperienceSlider = nullptr;
    };
    explicit ExperienceViewController(Parts parts) : parts_(parts) {}
    void Initialize(World::RegionLevelingData* levelingObject);

    void Update() override;

private:
    void Write();

    Parts parts_;
    engine::Ref<World::RegionLevelingData> object_;
    int64_t currentExperience_ = -1;
    bool isDirty_ = true;
};

/// The player's level plate: "Level n" and the current region's experience under it.
class PlayerLevelViewModel final : public engine::Component
{
public:
    PlayerLevelViewModel(engine::Text& levelText, ExperienceViewController& experience,
                         Economy::IPlayerProgression* playerLevel, engine::SignalBus& bus, World::IWorld* world);
    void Start() override;
    void Update() override;

protected:
    void OnDestroy() override;

private:
    void BindRegion(World::IStrategicRegion* region);

    engine::Text* levelText_;
    ExperienceViewController* experience_;
    Economy::IPlayerProgression* playerLevel_;
    engine::SignalBus& bus_;
    World::IWorld* world_;
    engine::Subscription onLevel_, onRegion_;
    int32_t shownLevel_ = -1;
    std::string shownLocale_; // the label is written again in a newly chosen language
    bool isDirty_ = true;
};

/// The current region's stars, level and experience bar on the map mode; experience of a claim lands here.
class RegionLevelingProgressUI final : public engine::Component
{
public:
    RegionLevelingProgressUI(World::IWorld& world, LevelingStarsEntityTrackerUI& stars,
                             LevelingStarsItemCollectionReceiverUpdater& receiver, XpBarUI& bar, engine::Text& level)
        : world_(world), stars_(&stars), receiver_(&receiver), bar_(&bar), level_(&level)
    {}
    void Start() override;
    void Update() override;
    void Initialize(World::IStrategicRegion& region);
    World::IStrategicRegion* Region() const { return region_; }

protected:
    void OnDestroy() override { onRegion_ = {}; }

private:
    World::IWorld& world_;
    LevelingStarsEntityTrackerUI* stars_;
    LevelingStarsItemCollectionReceiverUpdater* receiver_;
    XpBarUI* bar_;
    engine::Text* level_;
    World::IStrategicRegion* region_ = nullptr;
    engine::Subscription onRegion_;
};

/// The stars in an object's details: a city shows its region's, crediting the region's receiver; an object
/// without levels shows none.
class ObjectDetailsStarsUI final : public engine::Component
{
public:
    ObjectDetailsStarsUI(const ObjectDetailsView& view, World::IWorld* world, engine::SceneObject& container,
                         LevelingStarsEntityTrackerUI& stars, LevelingStarsItemCollectionReceiverUpdater& receiver)
        : view_(view), world_(world), container_(&container), stars_(&stars), receiver_(&receiver)
    {}
    void LateUpdate() override;
    const World::RegionLevelingData* Shown() const { return shown_.Get(); }

private:
    const ObjectDetailsView& view_;
    World::IWorld* world_;
    engine::SceneObject* container_;
    LevelingStarsEntityTrackerUI* stars_;
    LevelingStarsItemCollectionReceiverUpdater* receiver_;
    const engine::SceneObject* detailed_ = nullptr;
    engine::Ref<World::RegionLevelingData> shown_;
};

struct LevelingViews
{
    /// The region's level display and the player level plate on the map mode and the stars of the details,
    /// their receivers on `emitter`.
    static void Build(engine::SceneObject& map, engine::Container& context, World::IWorld* world,
                      ItemCollectionEmitter& emitter, ObjectDetailsView* details = nullptr);
    /// The five-star row of a region's levels under `host`, with its receiver.
    static LevelingStarsEntityTrackerUI& RegionStars(engine::SceneObject& host, float starSize,
                                                     ItemCollectionReceiver** receiver);
};

} // namespace QMX::Hud
