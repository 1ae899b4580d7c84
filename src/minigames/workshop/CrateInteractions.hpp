#pragma once
/// One crate of the workshop: whole until the press crushes it, then its pieces burst apart as rigid bodies
/// and fade away, and the crate goes.

#include <memory>
#include <optional>
#include <vector>

#include "engine/render/Texture.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tween/TweenManager.hpp"

namespace engine {
class Body3D;
class Material;
class SceneObject;
class SpriteRenderer;
} // namespace engine

namespace QMX::Minigames {

class CrateInteractions final : public engine::Component
{
public:
    /// A force of 20 over one physics step, from the crate's middle out to 5 units, lifting a little.
    static constexpr float CrushImpulse = 20.0f / 60.0f;
    static constexpr float CrushRadius = 5;
    static constexpr float CrushUpwardsModifier = 1;
    static constexpr float FadeSeconds = 2;

    struct Parts
    {
        engine::SceneObject* CompleteCrate = nullptr;
        engine::SceneObject* CrushedCrateRoot = nullptr;
        /// The pieces' shared material; each crate fades a copy of its own.
        std::shared_ptr<engine::Material> PiecesMaterial;
    };
    CrateInteractions(Parts parts, engine::TweenManager& tweens) : parts_(std::move(parts)), tweens_(tweens) {}

    void SetSprite(const std::optional<engine::Sprite>& sprite);
    /// Once: the whole crate goes, the pieces fly apart and fade, then the crate is destroyed.
    void OnCrushed();
    bool IsCrushed() const { return crushed_; }
    /// Kills the fade, as destruction does.
    void OnExit();
    const engine::TweenHandle& FadeSequence() const { return fadeSequence_; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Parts parts_;
    engine::TweenManager& tweens_;
    std::shared_ptr<engine::Material> instantiatedMaterial_;
    engine::Color initialColor_;
    std::vector<engine::SpriteRenderer*> sprites_;
    engine::TweenHandle fadeSequence_;
    engine::Subscription touched_;
    bool crushed_ = false;
};

} // namespace QMX::Minigames
