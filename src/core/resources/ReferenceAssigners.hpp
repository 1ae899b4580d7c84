#pragma once

/// Components that copy a shared colour or sprite onto what their object shows and follow every Set of it, so
/// one edit of the shared asset restyles every graphic, particle system or material that holds it.

#include "core/resources/SharedResources.hpp"
#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"

namespace engine {
class Graphic;
} // namespace engine

namespace QMX::Core {

/// Follows one shared reference: Start subscribes to its Changed (never twice) and applies its value, each
/// Changed applies it again, and destroying the component ends the subscription.
class ReferenceAssigner : public engine::Component
{
public:
    virtual SharedReference* Reference() const = 0;

protected:
    void SubscribeChange();
    void UnsubscribeChange();
    /// Applies the reference's current value.
    virtual void Change() = 0;
    void Start() override;
    void OnDestroy() override;
    /// The reference was replaced: follow the new one; a started assigner applies it at once.
    void Rebind();

private:
    engine::Subscription changed_;
    bool started_ = false;
};

class ColorAssigner : public ReferenceAssigner
{
public:
    void SetReference(ColorReference* reference);
    SharedReference* Reference() const override { return reference_; }
    ColorReference* GetColorReference() const { return reference_; }
    virtual void AssignColor(engine::Color color) = 0;

protected:
    void Change() override;

private:
    ColorReference* reference_ = nullptr;
};

class SpriteAssigner : public ReferenceAssigner
{
public:
    void SetReference(SpriteReference* reference);
    SharedReference* Reference() const override { return reference_; }
    SpriteReference* GetSpriteReference() const { return reference_; }
    virtual void AssignSprite(const std::string& emoji) = 0;

protected:
    void Change() override;

private:
    SpriteReference* reference_ = nullptr;
};

/// The colour of the object's UI graphic (a label or an image); nothing without one.
class GraphicColorAssigner final : public ColorAssigner
{
public:
    void AssignColor(engine::Color color) override;

    /// Puts the graphic in the shared colour now and keeps it so, reusing the assigner its object has.
    static GraphicColorAssigner& Follow(engine::Graphic& graphic, ColorReference& reference);
    /// Before a widget sets the graphic's colour itself: the assigner would undo it on the next edit.
    static void Release(engine::Graphic& graphic);
};

/// The outline colour of the object's rounded image; nothing without one.
class RoundedImageOutlineColorAssigner final : public ColorAssigner
{
public:
    void AssignColor(engine::Color color) override;
};

/// The colour of the object's soft drop shadow; nothing without one.
class SoftShadowColorAssigner final : public ColorAssigner
{
public:
    void AssignColor(engine::Color color) override;
};

/// The start colour of the object's particle system, as one constant colour; nothing without one.
class ParticleSystemColorAssigner final : public ColorAssigner
{
public:
    void AssignColor(engine::Color color) override;
};

/// The colour of the object's renderer's shared material, so every renderer drawing with it changes.
class RendererColorAssigner final : public ColorAssigner
{
public:
    void AssignColor(engine::Color color) override;
};

} // namespace QMX::Core
