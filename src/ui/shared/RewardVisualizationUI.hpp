#pragma once

/// The reward tile: a reward's picture, its amount and short name in the rarity's colour, its rarity effects,
/// and its appearance (the picture flying in from a point, then hovering).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/shared/SharedEnums.hpp"
#include "economy/rewards/GameReward.hpp"
#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/tween/TweenManager.hpp"
#include "ui/tooltips/TooltipPayloads.hpp"

namespace engine {
class AssetStore;
class CanvasGroup;
class Image;
class RectTransform;
class SceneObject;
class Text;
} // namespace engine

namespace QMX::Core {
class ISharedResources;
}

namespace QMX::UI {

class IAudioEmission;
class TooltipHandle;

/// A reward's picture: an emoji, or a picture under "Sprites/" named by its path without ".png".
struct RewardIcons
{
    /// Shows the icon in the image (a picture) or the emoji label; a picture that cannot be read falls back to
    /// a gift emoji and logs a warning, so a tile never stands empty.
    static void Show(const std::string& icon, engine::Image* picture, engine::Text* emoji,
                     const engine::AssetStore* assets);
    /// Whether the icon names a picture rather than an emoji.
    static bool IsPicturePath(const std::string& icon);
};

/// Sparkles for rare rewards, rays and outward stars for epic ones, a burst for both.
class RewardVisualizationRarityEffectsUI final : public engine::Component
{
public:
    static constexpr float FadeSeconds = 0.35f;
    engine::CanvasGroup* effectsGroup = nullptr;
    engine::SceneObject* sparklyStars = nullptr;
    engine::SceneObject* rotatingRays = nullptr;
    engine::SceneObject* outwardStars = nullptr;
    engine::SceneObject* starBurst = nullptr;

    explicit RewardVisualizationRarityEffectsUI(engine::TweenManager* tweens) : tweens_(tweens) {}
    void Initialize(Core::Rarity rarity, bool playBasicEffectsAutomatically);
    void PlayBasicRarityEffects();
    void PlayBurstEffects();
    Core::Rarity Rarity() const { return rarity_; }

protected:
    void Update() override;
    void OnDestroy() override { fade_.Kill(); }

private:
    engine::TweenManager* tweens_;
    Core::Rarity rarity_ = Core::Rarity::Common;
    engine::TweenHandle fade_;
};

/// Flies the reward picture in from a point, then lets it hover.
class RewardIconAnimationUI final : public engine::Component
{
public:
    static constexpr float FlySeconds = 0.75f, FadeSeconds = 0.25f, CompleteAt = 0.4f;
    static constexpr float HoverSeconds = 1.5f, HoverPause = 0.2f;
    engine::RectTransform* rewardImage = nullptr;
    float flyDeviation = 20;

    explicit RewardIconAnimationUI(engine::TweenManager* tweens) : tweens_(tweens) {}
    /// With an origin the picture hides, waits one frame for the layout, then flies from the origin to where
    /// the layout put it after `flybyDelay`; without one only the completion runs after the delay.
    void PlayAnim(std::optional<engine::Vec3> flybyFrom, float flybyDelay, std::function<void()> onCompleteFlyby,
                  std::function<void()> onFlybyStart);

protected:
    void Update() override;
    void OnDestroy() override { Kill(); }

private:
    void Kill();
    void StartFlyIn();
    void StartHover();
    void SetAlpha(float alpha);

    engine::TweenManager* tweens_;
    engine::SequenceHandle animation_;
    std::optional<engine::Vec3> pendingFrom_;
    float pendingDelay_ = 0;
    int waitFrames_ = -1;
    std::function<void()> onComplete_, onStart_;
    float restHeight_ = 0;
};

struct RewardTileServices
{
    engine::TweenManager* Tweens = nullptr;
    IAudioEmission* Audio = nullptr;
    const engine::AssetStore* Assets = nullptr;
    Core::ISharedResources* Shared = nullptr;
};

class RewardVisualizationUI final : public engine::Component
{
public:
    static constexpr float LabelFadeSeconds = 0.75f;
    static constexpr float BoxScale = 1.75f;

    engine::Image* rewardImage = nullptr;
    engine::Text* rewardEmoji = nullptr;
    engine::Text* amountLabel = nullptr;
    engine::Text* bonusLabel = nullptr;
    engine::Image* pedestalGlow = nullptr;
    RewardIconAnimationUI* iconAnimation = nullptr;
    TooltipHandle* tooltipHandle = nullptr;
    RewardVisualizationRarityEffectsUI* rarityEffects = nullptr;

    explicit RewardVisualizationUI(RewardTileServices services) : services_(services) {}
    /// A rarity outside Common, Rare, Epic and Bonus throws ArgumentOutOfRangeError.
    void Initialize(Economy::RewardPtr reward, bool playRarityEffects, bool displayShortName);
    /// The label fades in after the delay while the picture flies in (or, without an origin, simply shows).
    void PlayAnimation(std::optional<engine::Vec3> flybyFrom, float flybyDelay);
    engine::SceneObject& RewardImageNode() const;
    const Economy::RewardPtr& Reward() const { return reward_; }

    /// A tile of the game's look under a parent (320 x 400).
    static RewardVisualizationUI& Create(engine::SceneObject& parent, RewardTileServices services);

protected:
    void OnDestroy() override;

private:
    void OnFlybyComplete();

    RewardTileServices services_;
    Economy::RewardPtr reward_;
    engine::TweenHandle labelFade_, labelKick_;
};

} // namespace QMX::UI
