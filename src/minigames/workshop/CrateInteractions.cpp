#include "minigames/workshop/CrateInteractions.hpp"

#include "engine/physics3d/Body3D.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneObject.hpp"

namespace QMX::Minigames {

void CrateInteractions::Awake()
{
    if (parts_.CompleteCrate) parts_.CompleteCrate->SetActive(true);
    if (parts_.CrushedCrateRoot) parts_.CrushedCrateRoot->SetActive(false);
    if (parts_.PiecesMaterial) {
        instantiatedMaterial_ = std::make_shared<engine::Material>(*parts_.PiecesMaterial);
        initialColor_ = instantiatedMaterial_->MainColor;
    }
    if (parts_.CrushedCrateRoot)
        for (auto* r : parts_.CrushedCrateRoot->GetComponentsInChildren<engine::MeshRenderer>(true))
            r->SharedMaterial = instantiatedMaterial_;
    sprites_ = Object().GetComponentsInChildren<engine::SpriteRenderer>(true);
}

void CrateInteractions::Start()
{
    // The whole crate's trigger: anything moving into it (the press coming down) crushes it.
    if (!parts_.CompleteCrate) return;
    if (auto* trigger = parts_.CompleteCrate->GetComponent<engine::Body3D>())
        touched_ = trigger->ContactBegan.Subscribe([this](engine::Body3D& other) {
            if (other.Kind != engine::BodyKind::Dynamic) OnCrushed();
        });
}

void CrateInteractions::SetSprite(const std::optional<engine::Sprite>& sprite)
{
    if (!sprite) return;
    for (engine::SpriteRenderer* s : sprites_)
        s->SetSprite(*sprite);
}

void CrateInteractions::OnCrushed()
{
    if (crushed_) return;
    crushed_ = true;
    touched_ = {};
    if (parts_.CompleteCrate) parts_.CompleteCrate->SetActive(false);
    if (parts_.CrushedCrateRoot) parts_.CrushedCrateRoot->SetActive(true);
    if (instantiatedMaterial_) instantiatedMaterial_->MainColor = initialColor_;
    const engine::Vec3 centre = Transform().Position();
    if (parts_.CrushedCrateRoot)
        for (auto* piece : parts_.CrushedCrateRoot->GetComponentsInChildren<engine::Body3D>())
            piece->AddExplosionImpulse(CrushImpulse, centre, CrushRadius, CrushUpwardsModifier);
    if (!instantiatedMaterial_) {
        Object().Destroy();
        return;
    }
    std::shared_ptr<engine::Material> material = instantiatedMaterial_;
    const engine::Ref<CrateInteractions> self(this);
    fadeSequence_ = tweens_
                        .To<float>([material] { return material->MainColor.a; },
                                   [material](float a) { material->MainColor.a = a; }, 0.0f, FadeSeconds)
                        .SetEase(engine::Ease::InExpo)
                        .SetLink([self] { return self.IsAlive(); })
                        .OnComplete([self] {
                            if (self) self->Object().Destroy();
                        });
}

void CrateInteractions::OnExit()
{
    if (fadeSequence_.IsActive()) fadeSequence_.Kill();
}

void CrateInteractions::OnDestroy()
{
    touched_ = {};
    OnExit();
}

} // namespace QMX::Minigames
