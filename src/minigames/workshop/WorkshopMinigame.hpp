#pragma once
/// The workshop press: crates showing the collected product wait in a row; one at a time flies under the press,
/// and each tap drives the press down, crushes the crate and collects one share of the amount.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "engine/math/Vector.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tasks/Task.hpp"
#include "engine/tween/TweenManager.hpp"
#include "minigames/collection/CollectionMinigameBase.hpp"

namespace engine {
class Camera;
class ParticleSystem;
class SceneObject;
} // namespace engine

namespace QMX::Minigames {

class CameraShake;
class ChildHighlighter;
class SwipeGestureExplainer;
class CrateInteractions;
class PressInteraction;

class WorkshopMinigame final : public CollectionMinigameBase
{
public:
    static constexpr const char* SceneName = "WorkshopMinigame";
    static constexpr float PressTravel = 5.5f;
    static constexpr float CrateMoveSeconds = 0.5f;
    static constexpr float CrateMoveLift = 5;
    static constexpr float PressDownSeconds = 1.2f;
    static constexpr float PressHoldSeconds = 0.5f;
    static constexpr float PressUpSeconds = 1;
    static constexpr float CrushDelaySeconds = 0.6f;

    struct Parts
    {
        engine::SceneObject* PressObject = nullptr; // carries the PressInteraction
        /// Makes one crate at a world position.
        std::function<CrateInteractions&(engine::Vec3 position)> CrateTemplate;
        float CrateWidth = 1;
        engine::Vec3 CrateOrigin;
        engine::Vec3 AwaitingCrateOrigin;
        int TapsRequired = 3;
        engine::ParticleSystem* PressedParticle = nullptr;
        engine::Camera* StageCamera = nullptr; // carries the CameraShake
        /// Its gesture runs between its own anchors: a tap on the press.
        SwipeGestureExplainer* Explainer = nullptr;
        ChildHighlighter* Highlighter = nullptr;
    };
    WorkshopMinigame(Parts parts, engine::TweenManager& tweens) : parts_(std::move(parts)), tweens_(tweens) {}

    void Init(const ResourcelikeMinigameInput& input) override;

    /// The shares of `amount` over `taps` presses: equal, the last `amount mod taps` one bigger; fewer presses
    /// when the amount is smaller than the taps, none for nothing.
    static std::deque<int64_t> CollectionShares(int64_t amount, int taps);

    int TapsRequired() const { return tapsRequired_; }
    int TapsCount() const { return tapsCnt_; }
    bool CanCrush() const { return canCrush_; }
    CrateInteractions* ActiveCrate() const;
    std::size_t AwaitingCrates() const { return awaitingCrates_.size(); }

protected:
    void OnExitButton() override;
    void OnDestroy() override;

private:
    void Pressed();
    void PrepareCollectionQueue(int64_t amount);
    void PrepareAwaitingCrates();
    void PrepareNextCrate();
    CrateInteractions& SpawnBox(engine::Vec3 position);
    void PressedDown();
    void PressComplete();
    engine::Task<> ExitDelayed();
    void KillTweens();
    engine::Vec3 FloaterPoint(engine::Vec3 stagePoint) const;

    Parts parts_;
    engine::TweenManager& tweens_;
    CameraShake* cameraShake_ = nullptr;
    engine::Vec3 initialPosition_, pressedPosition_;
    std::deque<int64_t> amountsToRemove_;
    std::deque<CrateInteractions*> awaitingCrates_;
    engine::Ref<CrateInteractions> activeCrate_;
    bool canCrush_ = false;
    int tapsCnt_ = 0;
    int tapsRequired_ = 3;
    std::optional<engine::Sprite> contentSprite_;
    engine::TweenHandle movePressSequence_, triggerCrushedSequence_, moveCrateSequence_;
    engine::Subscription pressed_;
};

} // namespace QMX::Minigames
