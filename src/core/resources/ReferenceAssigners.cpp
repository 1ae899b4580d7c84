/*
 * Keeps a component's colour or sprite in step with a shared reference. The base class handles the
 * subscription and calls Change, which reads the current value and passes it to the subclass's
 * assign method. Colour assigners look up their target component on each assignment and do nothing
 * if it is absent.
 */
#include "core/resources/ReferenceAssigners.hpp"

#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RoundedImage.hpp"
#include "engine/ui/effects/SoftShadow.hpp"

namespace QMX::Core {

void ReferenceAssigner::SubscribeChange()
{
    // With no reference, changed_ is left as it was, so callers unsubscribe first. The handler
    // captures this, which is why OnDestroy unsubscribes too.
    if (SharedReference* reference = Reference()) changed_ = reference->Changed.Subscribe([this] { Change(); });
}

void ReferenceAssigner::UnsubscribeChange()
{
    changed_.Unsubscribe();
}

void ReferenceAssigner::Start()
{
    // Set even when there is no reference yet, so that one given later is applied at once by
    // Rebind.
    started_ = true;
    if (!Reference()) return;
    UnsubscribeChange(); // a handler is never added twice
    SubscribeChange();
    Change();
}

void ReferenceAssigner::OnDestroy()
{
    UnsubscribeChange();
}

void ReferenceAssigner::Rebind()
{
    // Followed from now on, not only once started: an inactive view's graphic stays in step too.
    UnsubscribeChange();
    SubscribeChange();
    // Before the start the value is not applied here; Start does that. Setting a null reference
    // ends the following but leaves the last value in place.
    if (started_ && Reference()) Change();
}

void ColorAssigner::SetReference(ColorReference* reference)
{
    // Must be stored before Rebind, which may call Change at once.
    reference_ = reference;
    Rebind();
}

void ColorAssigner::Change()
{
    if (reference_) AssignColor(reference_->Color());
}

void SpriteAssigner::SetReference(SpriteReference* reference)
{
    reference_ = reference;
    Rebind();
}

void SpriteAssigner::Change()
{
    if (reference_) AssignSprite(reference_->Emoji());
}

void GraphicColorAssigner::AssignColor(engine::Color color)
{
    if (auto* graphic = Object().GetComponent<engine::Graphic>()) graphic->SetColor(color);
}

GraphicColorAssigner& GraphicColorAssigner::Follow(engine::Graphic& graphic, ColorReference& reference)
{
    // An existing assigner is reused, so a second call switches the reference instead of leaving
    // two assigners competing over one graphic.
    auto* assigner = graphic.GetComponent<GraphicColorAssigner>();
    if (!assigner) assigner = &graphic.Object().AddComponent<GraphicColorAssigner>();
    assigner->SetReference(&reference);
    // Now, not at the assigner's start: the view may be read (or drawn) before the next frame.
    graphic.SetColor(reference.Color());
    return *assigner;
}

void GraphicColorAssigner::Release(engine::Graphic& graphic)
{
    // The graphic keeps the last colour it was given.
    if (auto* assigner = graphic.GetComponent<GraphicColorAssigner>()) assigner->DestroyImmediate();
}

void RoundedImageOutlineColorAssigner::AssignColor(engine::Color color)
{
    if (auto* image = Object().GetComponent<engine::RoundedImage>()) image->SetOutlineColor(color);
}

void SoftShadowColorAssigner::AssignColor(engine::Color color)
{
    if (auto* shadow = Object().GetComponent<engine::SoftShadow>()) shadow->SetEffectColor(color);
}

void ParticleSystemColorAssigner::AssignColor(engine::Color color)
{
    if (auto* particles = Object().GetComponent<engine::ParticleSystem>()) particles->StartColor = color;
}

void RendererColorAssigner::AssignColor(engine::Color color)
{
    // The colour goes into the shared material, so whatever else uses that material changes with
    // it.
    if (auto* renderer = Object().GetComponent<engine::Renderer>(); renderer && renderer->SharedMaterial)
        renderer->SharedMaterial->MainColor = color;
}

} // namespace QMX::Core
