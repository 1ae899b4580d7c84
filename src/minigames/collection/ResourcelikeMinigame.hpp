#pragma once
/// The swipe-to-collect minigame of farms and mines: the units lie as items at shuffled spawn points, and a
/// pressed finger moved over an item picks it.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/render/Texture.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Event.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/ui/events/EventInterfaces.hpp"
#include "minigames/collection/CollectionMinigameBase.hpp"

namespace engine {
class CircleCollider2D;
class Input;
class SceneObject;
} // namespace engine

namespace QMX::Minigames {

class ChildHighlighter;
class SwipeGestureExplainer;

/// One pickable item, standing for some of the units.
class MinigameSwipableResource final : public engine::Component, public engine::IPointerMoveHandler
{
public:
    struct Parts
    {
        /// Where the picture goes; replaced at Init.
        engine::SceneObject* WorldModel = nullptr;
        engine::CircleCollider2D* ResourceCollider = nullptr;
    };
    MinigameSwipableResource(Parts parts, const engine::Input& input) : parts_(parts), input_(input) {}

    engine::Event<MinigameSwipableResource&> Collected;

    /// Shows `model` turned by `turnDegrees` and stands for `amount` units.
    void Init(int64_t amount, const engine::Sprite& model, int turnDegrees);
    int64_t RepresentedAmount() const { return representedAmount_; }
    /// The picture and the collider go, so that it fires once, then Collected.
    virtual void CollectResource();
    bool IsCollected() const { return collected_; }

    void OnPointerMove(engine::PointerEventData& e) override;

private:
    Parts parts_;
    const engine::Input& input_;
    int64_t representedAmount_ = 0;
    bool collected_ = false;
};

/// Lays items out on the spawn points below it (objects tagged "ResourceSpawnLocation", inactive ones too).
class MinigameResourceSpawner final : public engine::Component
{
public:
    static constexpr const char* SpawnLocationTag = "ResourceSpawnLocation";

    struct Parts
    {
        /// Makes one item below the anchor.
        std::function<MinigameSwipableResource&(engine::SceneObject& anchor)> ResourceTemplate;
        engine::SceneObject* SpawnAnchor = nullptr;
        /// Used when the input has no picture of its own.
        engine::Sprite DefaultModel;
    };
    MinigameResourceSpawner(Parts parts, std::function<float()> random)
        : parts_(std::move(parts)), random_(std::move(random))
    {}

    /// One item per spawn point, as far as they go, the units split evenly among them.
    std::vector<MinigameSwipableResource*> SpawnResource(int32_t amount, const std::optional<engine::Sprite>& model);
    std::vector<engine::Vec3> GetRandomizedLocations();
    /// `denominator` parts of `numerator`: the first numerator mod denominator are one larger.
    static std::vector<int64_t> DivideEvenly(int64_t numerator, int64_t denominator);

private:
    Parts parts_;
    std::function<float()> random_;
};

class ResourcelikeMinigame final : public CollectionMinigameBase
{
public:
    struct Parts
    {
        MinigameResourceSpawner* Spawner = nullptr;
        SwipeGestureExplainer* Explainer = nullptr;
        /// Where the hint gesture should preferably run, in the world.
        engine::Vec3 ExplainerDragStartPreferred, ExplainerDragEndPreferred;
        ChildHighlighter* Highlighter = nullptr;
    };
    explicit ResourcelikeMinigame(Parts parts) : parts_(parts) {}

    void Init(const ResourcelikeMinigameInput& input) override;
    const std::vector<MinigameSwipableResource*>& ResourcesLeft() const { return resourcesLeft_; }
    bool IsInitialized() const { return isInitialized_; }
    void UpdateExplainerAnchors();

protected:
    void OnDestroy() override;

private:
    void OnItemCollected(MinigameSwipableResource& item);
    engine::Task<> ExitDelayed();

    Parts parts_;
    std::vector<MinigameSwipableResource*> resourcesLeft_;
    std::vector<engine::Subscription> onCollected_;
    engine::Subscription onWillDisplay_;
    engine::Task<> exiting_;
    bool isInitialized_ = false;
};

} // namespace QMX::Minigames
