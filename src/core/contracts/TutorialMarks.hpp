#pragma once

/// The marks a tutorial finds its elements by: a pointer target, an element it may cut out of its overlay, and a
/// control that stays usable while a part disables all others. Views and map factories put them on their objects.

#include <string>
#include <vector>

#include "core/contracts/Tutorial.hpp"
#include "engine/scene/Component.hpp"

namespace engine {
class SceneObject;
class Selectable;
class SignalBus;
} // namespace engine

namespace QMX::Core {

/// A target of tutorial pointers. Interface elements are in screen space; map objects are projected to it.
class PointableObject final : public engine::Component
{
public:
    PointableObject() = default;
    PointableObject(PointableObjectId id, PointablePointerType type, bool isWorldSpace)
        : id_(id), pointerType_(type), isWorldSpace_(isWorldSpace)
    {}

    PointableObjectId Id() const { return id_; }
    PointablePointerType PointerType() const { return pointerType_; }
    bool IsWorldSpace() const { return isWorldSpace_; }

    /// Gives the mark its id at run time; with a bus, a running part that names the id points at it now.
    void Initialize(PointableObjectId id, PointablePointerType type, bool isWorldSpace, engine::SignalBus* bus);

    /// "PointableObject_{id}_{kind}_{space}", for logs.
    std::string ToString() const;

private:
    PointableObjectId id_ = PointableObjectId::Undefined;
    PointablePointerType pointerType_ = PointablePointerType::Point;
    bool isWorldSpace_ = false;
};

/// Makes a map object a tutorial target in world space; a second call with the same id changes its pointer kind.
PointableObject& AddTutorialPointableToObject(engine::SceneObject& object, PointableObjectId id,
                                              PointablePointerType pointerType, engine::SignalBus* bus = nullptr);

/// The marks of `id` on `root` and below, depth first, inactive objects included (a parked car is still the car
/// a step points at once it drives out).
std::vector<PointableObject*> FindPointables(const engine::SceneObject& root, PointableObjectId id);

/// An interface element a part may cut out of the dark overlay.
class TutorialUnmaskElement final : public engine::Component
{
public:
    TutorialUnmaskElement() = default;
    explicit TutorialUnmaskElement(PointableObjectId id) : elementId_(id) {}

    PointableObjectId ElementId() const { return elementId_; }
    /// Gives the element its id at run time; with a bus, a running part waiting for it cuts it out now.
    void Initialize(PointableObjectId id, engine::SignalBus* bus);

private:
    PointableObjectId elementId_ = PointableObjectId::Undefined;
};

/// Vouches for one control: it stays usable while a part that waits for its trigger disables all others.
class TutorialSelectable final : public engine::Component
{
public:
    TutorialSelectable(engine::Selectable& selectable, TutorialTrigger activeForExpectedTrigger,
                       bool activeAlways = false)
        : selectable_(&selectable), activeForExpectedTrigger_(activeForExpectedTrigger), activeAlways_(activeAlways)
    {}

    TutorialTrigger ActiveForExpectedTrigger() const { return activeForExpectedTrigger_; }
    bool ActiveAlways() const { return activeAlways_; }
    engine::Selectable* Selectable() const { return selectable_; }
    /// Makes its control interactable.
    void Activate();

private:
    engine::Selectable* selectable_;
    TutorialTrigger activeForExpectedTrigger_;
    bool activeAlways_;
};

} // namespace QMX::Core
