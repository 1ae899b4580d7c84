#pragma once
/// Behaviour attached to a scene object, driven through the engine's lifecycle callbacks.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Ref.hpp"
#include "engine/tasks/Cancellation.hpp"

namespace engine {

class Container;
class SceneManager;
class SceneObject;
class Transform;

/// Lifecycle, in order: Inject (when a container is at hand), Awake (once, when the object is first active),
/// OnEnable, Start (once, before the first Update), Update / LateUpdate each frame while active and enabled,
/// OnDisable, OnDestroy (only if Awake ran). Do not call the base Update or LateUpdate: the default ones take
/// the component off the per-frame lists, which is how components without them cost nothing per frame.
class Component : public detail::Trackable
{
public:
    Component() = default;
    virtual ~Component();

    SceneObject& Object() const { return *object_; }
    engine::Transform& Transform() const;
    const std::string& Name() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled, on an object active in the hierarchy, and its OnEnable delivered.
    bool IsActiveAndEnabled() const { return enabledState_; }

    /// Destroyed at the end of the frame; it gets no more updates from now on.
    void Destroy();
    /// OnDisable and OnDestroy now, then freed.
    void DestroyImmediate();
    bool IsDestroying() const { return destroying_; }
    /// Cancelled when the component is destroyed (after its OnDestroy), so waits it starts end with it.
    CancellationToken DestroyCancellationToken();

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;

protected:
    /// Takes what the component needs from the container it was instantiated with.
    virtual void Inject(Container&) {}
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    /// Off the per-frame list until resumed, for a component whose Update has nothing to do for a while (a car
    /// bought long ago has no purchase timer): ten thousand of them then cost a frame nothing, not a cache miss
    /// each. Resuming an update that is listed already does nothing; a component on its way out is not called
    /// (it is no longer live) and leaves the lists as it is destroyed.
    void PauseUpdates();
    void ResumeUpdates();
    void PauseLateUpdates();
    void ResumeLateUpdates();

private:
    friend class SceneObject;
    friend class SceneManager;

    SceneObject* object_ = nullptr;
    SceneManager* manager_ = nullptr;
    std::unique_ptr<CancellationTokenSource> destroyCancel_; // made on first request
    std::int32_t updateIndex_ = -1;
    std::int32_t lateIndex_ = -1;
    bool enabled_ = true;
    bool live_ = false;         // gets Update / LateUpdate this frame
    bool enabledState_ = false; // OnEnable delivered without its OnDisable yet
    bool awoken_ = false;
    bool started_ = false;
    bool inStartQueue_ = false;
    bool pendingCreate_ = false; // created inside an instantiation that has not finished
    bool destroying_ = false;    // it or its object is to be destroyed at the end of the frame
    bool destroyRequested_ = false;
    bool dying_ = false; // destruction under way
    bool destroyCalled_ = false;
};

} // namespace engine

#include "engine/scene/SceneObject.hpp"
