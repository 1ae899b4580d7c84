/*
 * Declares the tasks a player can be given, built on one shared base that holds the services, the
 * picture and the event subscriptions. A kind is constructed with a copy of the service pointers,
 * then Initialize hands it its definition, its rewards and an optional save model, and until that
 * call its own fields hold their defaults. Four kinds override EvalProgress with real work, while
 * the other four leave it empty. Dispose in the base drops the subscriptions for whichever kind is
 * running.
 */
#pragma once

/// The eight kinds of task: each counts or measures its steps from one part of the game, renders its card and
/// takes the player to where its goal is worked on.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/signals/Subscription.hpp"
#include "guidance/tasks/PlayerTask.hpp"

namespace engine {
// Forward declarations are enough here because these types appear only as pointers, references or
// template arguments of them; a source file that calls into one needs its full header.
class SignalBus;
}
namespace QMX::Core {
class IdentifiableSystem;
class ISharedResources;
} // namespace QMX::Core
namespace QMX::Economy {
class AdStackBuffSystem;
class DailyBoxesSystem;
class IPlayerProgression;
class IProductDefinition;
class IProductLibrary;
} // namespace QMX::Economy
namespace QMX::MapObjects {
class BuildingDefinition;
class BuildingLibrary;
class IBuildingLookupTools;
} // namespace QMX::MapObjects
namespace QMX::UI {
class IToastSystem;
}
namespace QMX::World {
class IMapCameraController;
class IStrategicRegion;
class IWorld;
} // namespace QMX::World

namespace QMX::Guidance {

class ITutorialGameLookup;

/// What the kinds work with; the factory fills what a kind needs and a kind refuses to start without it.
struct TaskKindServices
{
    // These are plain addresses with no ownership: copying the struct copies the pointers, and
    // destroying a task leaves the services alone. Whatever they point at must outlive the tasks
    // that use it.
    engine::SignalBus* Bus = nullptr;
    World::IWorld* World = nullptr;
    Economy::IPlayerProgression* PlayerProgression = nullptr;
    // The const pointers here, and the one to the lookup below, let a task read but not change
    // what they point at; the remaining services can be modified through their pointers.
    const Economy::IProductLibrary* Products = nullptr;
    const MapObjects::BuildingLibrary* Buildings = nullptr;
    MapObjects::IBuildingLookupTools* BuildingLookup = nullptr;
    UI::IToastSystem* Toasts = nullptr;
    QMX::World::IMapCameraController* Camera = nullptr;
    Core::IdentifiableSystem* Identifiables = nullptr;
    Core::ISharedResources* SharedResources = nullptr;
    /// The current region's live orders and buildings.
    const ITutorialGameLookup* Lookup = nullptr;
    Economy::DailyBoxesSystem* DailyBoxes = nullptr;
    Economy::AdStackBuffSystem* AdStack = nullptr;
};

/// The picture property and the service checks every kind shares.
class PlayerTaskKind : public PlayerTask
{
public:
    // Takes the struct by value, so changing the caller's struct afterwards does not reach this
    // task. A null service passes unnoticed here and shows up when Need asks for it.
    explicit PlayerTaskKind(TaskKindServices services) : services_(services) {}
    std::string TaskImage() const override { return taskImage_; }
    void SetTaskImage(std::string image) override { taskImage_ = std::move(image); }
    // Clearing the vector destroys the subscription handles but keeps the services, the picture
    // and the fields of the derived kind. A second call finds an empty vector and does nothing. A
    // kind that overrides this must still call the base version, or its handles stay until
    // destruction.
    void Dispose() override { subscriptions_.clear(); }

protected:
    /// Throws InvalidOperationError naming the kind and the service when it was not given.
    template <class T> T& Need(T* service, const char* name) const;
    /// The definition as the kind's record; a record of another kind throws InvalidOperationError.
    template <class D> const D& DefinitionAs(const PlayerTaskDefinition& definition) const;
    std::string SharedSprite(const std::string& key) const;

    TaskKindServices services_;
    // Declared after services_, so it is destroyed first, as members go in reverse order. The
    // fields of a derived kind are gone even earlier, so a handler must not run while the task is
    // being destroyed.
    std::vector<engine::Subscription> subscriptions_;

private:
    std::string taskImage_;
};

class CompleteOrdersTask final : public PlayerTaskKind
{
public:
    using PlayerTaskKind::PlayerTaskKind;
    std::string TaskInstruction() const override;
    // Kinds that do not override the scale, such as the two building tasks with a building
    // definition, use the one from PlayerTask.
    float TaskImageScale() const override { return 0.75f; }
    std::shared_ptr<const UI::ITooltipPayload> Tooltip() const override;
    // The save model is a raw pointer and may be null, so test it before reading. Rewards come by
    // value, so the task can move them into its own storage.
    void Initialize(DefinitionPtr taskDefinition, std::vector<Economy::RewardPtr> rewards,
                    const Persistence::GuideTaskSaveModel* saveModel) override;
    void ShowMe() override;
    // The empty body means a call leaves progress untouched: this kind cannot be brought up to
    // date by asking for a new evaluation.
    void EvalProgress() override {}

private:
    // Empty until a category is set, which keeps "no category" apart from every real one. Test it
    // before dereferencing, since reading an empty optional is undefined.
    std::optional<Core::ProductOrderCategory> category_;
};

class ConstructBuildingTask final : public PlayerTaskKind
{
public:
    using PlayerTaskKind::PlayerTaskKind;
    std::string TaskInstruction() const override;
    std::shared_ptr<const UI::ITooltipPayload> Tooltip() const override;
    void Initialize(DefinitionPtr taskDefinition, std::vector<Economy::RewardPtr> rewards,
                    const Persistence::GuideTaskSaveModel* saveModel) override;
    void ShowMe() override;
    void EvalProgress() override;

private:
    // Not owned, and null until it is set, so the definition must outlive the task.
    const MapObjects::BuildingDefinition* buildingDef_ = nullptr;
    // An activation order index, not a region id. The default -1 is also the value
    // PlayerTaskRequirement passes to the building lookup when a building in any region will do.
    int32_t targetRegionActivationOrderIndex_ = -1;
};

class ExpandToRegionCountTask final : public PlayerTaskKind
{
public:
    using PlayerTaskKind::PlayerTaskKind;
    std::string TaskInstruction() const override;
    float TaskImageScale() const override { return 0.6f; }
    std::shared_ptr<const UI::ITooltipPayload> Tooltip() const override;
    void Initialize(DefinitionPtr taskDefinition, std::vector<Economy::RewardPtr> rewards,
                    const Persistence::GuideTaskSaveModel* saveModel) override;
    void ShowMe() override;
    void EvalProgress() override;
};

class PickDailyBoxTask final : public PlayerTaskKind
{
public:
    using PlayerTaskKind::PlayerTaskKind;
    std::string TaskInstruction() const override;
    float TaskImageScale() const override { return 0.8f; }
    std::shared_ptr<const UI::ITooltipPayload> Tooltip() const override;
    void Initialize(DefinitionPtr taskDefinition, std::vector<Economy::RewardPtr> rewards,
                    const Persistence::GuideTaskSaveModel* saveModel) override;
    void ShowMe() override;
    void EvalProgress() override {}
};

class ProduceProductTask final : public PlayerTaskKind
{
public:
    using PlayerTaskKind::PlayerTaskKind;
    std::string TaskInstruction() const override;
    float TaskImageScale() const override { return 0.7f; }
    std::shared_ptr<const UI::ITooltipPayload> Tooltip() const override;
    void Initialize(DefinitionPtr taskDefinition, std::vector<Economy::RewardPtr> rewards,
                    const Persistence::GuideTaskSaveModel* saveModel) override;
    void ShowMe() override;
    void EvalProgress() override {}

private:
    // The amount is 64 bits wide: 3,000,000,000 units in one call fit here but would overflow an
    // int32_t, so clamp before narrowing.
    void Count(const std::string& productId, int64_t amount);

    const Economy::IProductDefinition* productToProduce_ = nullptr;
};

class ReachLevelInRegionTask final : public PlayerTaskKind
{
public:
    using PlayerTaskKind::PlayerTaskKind;
    std::string TaskInstruction() const override;
    float TaskImageScale() const override { return 0.45f; }
    std::shared_ptr<const UI::ITooltipPayload> Tooltip() const override;
    void Initialize(DefinitionPtr taskDefinition, std::vector<Economy::RewardPtr> rewards,
                    const Persistence::GuideTaskSaveModel* saveModel) override;
    void ShowMe() override;
    void EvalProgress() override;

private:
    // Not owned, and null until a region is set. A region looked up by activation index can be
    // missing, as the null checks in AreRequirementsMet show, so test this pointer before use.
    World::IStrategicRegion* watchedRegion_ = nullptr;
};

class UpgradeBuildingTask final : public PlayerTaskKind
{
public:
    using PlayerTaskKind::PlayerTaskKind;
    std::string TaskInstruction() const override;
    std::shared_ptr<const UI::ITooltipPayload> Tooltip() const override;
    void Initialize(DefinitionPtr taskDefinition, std::vector<Economy::RewardPtr> rewards,
                    const Persistence::GuideTaskSaveModel* saveModel) override;
    void ShowMe() override;
    void EvalProgress() override;

private:
    // Borrowed like the one in ConstructBuildingTask, but with no region index beside it.
    const MapObjects::BuildingDefinition* buildingDef_ = nullptr;
};

class UseAdStackingTask final : public PlayerTaskKind
{
public:
    using PlayerTaskKind::PlayerTaskKind;
    std::string TaskInstruction() const override;
    float TaskImageScale() const override { return 0.8f; }
    std::shared_ptr<const UI::ITooltipPayload> Tooltip() const override;
    void Initialize(DefinitionPtr taskDefinition, std::vector<Economy::RewardPtr> rewards,
                    const Persistence::GuideTaskSaveModel* saveModel) override;
    void ShowMe() override;
    void EvalProgress() override {}
};

} // namespace QMX::Guidance
