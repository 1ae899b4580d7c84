#pragma once

/// Tutorial pointer anchors: map objects the tutorial may point at, found by their pointable id.

#include <cstdint>
#include <vector>

#include "engine/scene/Component.hpp"

namespace engine {
class SceneObject;
}

namespace QMX::MapObjects {

/// The objects the tutorial's steps name; the numbers are the tutorial's own.
enum class PointableObjectId : int32_t
{
    ExtractorBuilding = 9,
    ProcessorBuilding = 10,
    MainHqBuilding = 11,
    T0VehicleModel = 25,
    MainCity = 31,
    T0PlaneModel = 59,
};

/// How a pointer shows the object: a tapping hand, or the camera turned to it.
enum class PointablePointerType : int32_t
{
    Tap = 1,
    LookAt = 4,
};

/// Marks its object as a target of tutorial pointers; it goes with the object.
class TutorialPointable final : public engine::Component
{
public:
    TutorialPointable(PointableObjectId id, PointablePointerType pointerType) : id_(id), pointerType_(pointerType) {}
    PointableObjectId Id() const { return id_; }
    PointablePointerType PointerType() const { return pointerType_; }
    void SetPointerType(PointablePointerType pointerType) { pointerType_ = pointerType; }

private:
    PointableObjectId id_;
    PointablePointerType pointerType_;
};

/// Makes map objects tutorial targets and finds them again, so a running tutorial points at the live ones.
class ObjectPointerSystem
{
public:
    /// One anchor per id and object: a second call with the same id changes its pointer type.
    static TutorialPointable& AddTutorialPointableToObject(engine::SceneObject& object, PointableObjectId id,
                                                           PointablePointerType pointerType);
    /// The anchors of `id` on `root` and below, depth first; inactive objects too (a parked car is still the
    /// car a step points at once it drives out).
    static std::vector<TutorialPointable*> FindPointables(const engine::SceneObject& root, PointableObjectId id);
};

} // namespace QMX::MapObjects
