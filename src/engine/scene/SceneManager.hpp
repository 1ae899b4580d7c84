#pragma once
/// Owns the loaded scenes and drives the lifecycle of every component in them. Main thread only.

#include <cstddef>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/Event.hpp"

namespace engine {

enum class LoadSceneMode
{
    Single = 0,
    Additive = 1,
};

/// Builds the contents of a scene when it loads.
using SceneBuilder = std::function<void(Scene&)>;
/// Builds a tree of scene objects below the root it is given: our stand-in for a prefab.
using Template = std::function<void(SceneObject& root)>;

class SceneManager
{
public:
    /// Gets the exception a component callback threw, and where ("Update", "Awake", ...).
    using ExceptionHandler = std::function<void(std::exception_ptr, std::string_view callback)>;

    static constexpr std::string_view kDontDestroyOnLoadScene = "DontDestroyOnLoad";

    SceneManager();
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    void RegisterScene(std::string name, SceneBuilder build);
    bool IsSceneRegistered(std::string_view name) const;
    /// Loads a registered scene; Single unloads every other scene first (but the DontDestroyOnLoad one).
    /// Throws std::invalid_argument for a name never registered.
    Scene& LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    /// A new empty scene, loaded additively; it becomes active if no scene was.
    Scene& CreateScene(std::string name);
    /// Destroys the first loaded scene of that name with everything in it; false if none is loaded. Called from
    /// inside a component callback (or a scene builder or template), the scene stops updating now and goes at the
    /// end of the frame, so the caller is never destroyed under its own feet (a single-mode load unloads the same
    /// way).
    bool UnloadScene(std::string_view name);
    void UnloadAll();

    /// Loaded scenes, counting those that go at the end of this frame, not counting DontDestroyOnLoad.
    std::size_t SceneCount() const { return scenes_.size(); }
    Scene& SceneAt(std::size_t index) const { return *scenes_.at(index); }
    Scene* GetSceneByName(std::string_view name) const;
    /// Where new objects go. Throws std::logic_error when no scene is loaded.
    Scene& ActiveScene() const;
    bool HasActiveScene() const { return active_ != nullptr; }
    void SetActiveScene(Scene& scene);

    /// A new root object in the active scene, or a child of `parent`.
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    /// Builds a template as one unit: components get Inject (from `container` or the nearest one) and then
    /// Awake / OnEnable only after the whole tree exists, so they can find each other.
    SceneObject& Instantiate(std::string name, const Template& build, SceneObject* parent = nullptr,
                             Container* container = nullptr);

    /// The first active object with this name (or path) in any loaded scene.
    SceneObject* Find(std::string_view path) const;
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const
    {
        std::vector<T*> out;
        ForEachScene([&](const Scene& scene) {
            for (const auto& root : scene.roots_)
                root->CollectInChildren(out, includeInactive);
            return false;
        });
        return out;
    }
    template <class T> T* FindObjectOfType(bool includeInactive = false) const
    {
        T* found = nullptr;
        ForEachScene([&](const Scene& scene) {
            for (const auto& root : scene.roots_)
                if ((found = root->GetComponentInChildren<T>(includeInactive))) return true;
            return false;
        });
        return found;
    }

    /// The frame's phases, called by the frame loop: pending Starts then Updates; LateUpdates; then deferred
    /// destroys and list upkeep.
    void Update();
    void LateUpdate();
    void EndOfFrame();

    /// Without a handler an exception from a component callback propagates to the caller of the phase.
    void SetExceptionHandler(ExceptionHandler handler) { onException_ = std::move(handler); }
    /// Used by components added outside any container-bearing object or scene.
    void SetDefaultContainer(Container* container) { defaultContainer_ = container; }
    Container* DefaultContainer() const { return defaultContainer_; }

    /// After a scene was built and its objects woke.
    Event<Scene&, LoadSceneMode> SceneLoaded;
    /// After a scene and everything in it were destroyed; gets its name.
    Event<const std::string&> SceneUnloaded;
    /// The previous active scene (null if none) and the new one (null once none is loaded).
    Event<Scene*, Scene*> ActiveSceneChanged;

    /// Components on the per-frame lists (for tests and diagnostics).
    std::size_t UpdatingCount() const;

private:
    friend class Component;
    friend class SceneObject;
    friend class Scene;

    /// Loaded scenes, then the DontDestroyOnLoad one; stops when `f` returns true.
    template <class F> void ForEachScene(F&& f) const
    {
        for (const auto& scene : scenes_)
            if (f(static_cast<const Scene&>(*scene))) return;
        if (persistent_) f(static_cast<const Scene&>(*persistent_));
    }
    SceneObject& InstantiateIn(Scene& scene, SceneObject* parent, std::string name, const Template& build,
                               Container* container);
    void RunBuilder(const std::function<void()>& build, const std::function<void()>& undo);
    Scene& NewScene(std::string name);
    void ChangeActive(Scene* scene);
    Scene& DontDestroyOnLoadScene();
    void DestroyScene(Scene& scene);

    void Register(Component& c);
    void Sync(Component& c);
    void RefreshLive(Component& c);
    void RefreshActive(SceneObject& root);
    /// Marks a subtree as going (no more updates); `inherited` says whether its parent is going.
    void RefreshDestroying(SceneObject& root, bool inherited);
    void DestroyObjectNow(SceneObject& object);
    void DestroyComponentNow(Component& component);
    void CancelDestroyToken(Component& component);
    void DropUpdate(Component& c);
    void DropLateUpdate(Component& c);
    /// Back on the per-frame list, at its end: listed during a frame's loop, it is called from the next frame.
    void ListUpdate(Component& c);
    void ListLateUpdate(Component& c);
    void Compact(std::vector<Component*>& list, bool late);
    void FlushPendingCreates();
    void Report(std::exception_ptr e, std::string_view callback);
    /// Counts nesting, so work that would pull the ground from under a running callback waits for the end of
    /// the frame.
    struct IterationGuard
    {
        explicit IterationGuard(int& depth) : depth_(depth) { ++depth_; }
        ~IterationGuard() { --depth_; }
        IterationGuard(const IterationGuard&) = delete;
        IterationGuard& operator=(const IterationGuard&) = delete;
        int& depth_;
    };
    template <class F> void Call(std::string_view callback, F&& f)
    {
        IterationGuard inside(callbackDepth_);
        try {
            f();
        } catch (...) {
            Report(std::current_exception(), callback);
        }
    }
    /// While alive, a callback's fault with no handler to take it is held (the first one) instead of thrown,
    /// so a destroy or an activation change always finishes; Rethrow passes it on after.
    class HoldFaults
    {
    public:
        explicit HoldFaults(SceneManager& m) : m_(m), previous_(std::exchange(m.heldFault_, &fault_)) {}
        ~HoldFaults() { m_.heldFault_ = previous_; }
        HoldFaults(const HoldFaults&) = delete;
        HoldFaults& operator=(const HoldFaults&) = delete;
        void Rethrow()
        {
            m_.heldFault_ = previous_;
            if (!fault_) return;
            if (previous_) { // an outer operation is still finishing: it passes the fault on
                if (!*previous_) *previous_ = fault_;
                fault_ = nullptr;
                return;
            }
            std::rethrow_exception(std::exchange(fault_, nullptr));
        }

    private:
        SceneManager& m_;
        std::exception_ptr fault_;
        std::exception_ptr* previous_;
    };
    /// For the per-frame loops, which count themselves as inside callbacks once for the whole pass.
    template <class F> void CallInLoop(std::string_view callback, F&& f)
    {
        try {
            f();
        } catch (...) {
            Report(std::current_exception(), callback);
        }
    }
    /// Inside a component callback, or a scene builder or template still building (whose scene must stay).
    bool InsideCallbacks() const { return iterating_ > 0 || callbackDepth_ > 0 || suspendDepth_ > 0; }
    void Unload(Scene& scene);
    Scene* FirstLiveScene() const;

    std::map<std::string, SceneBuilder, std::less<>> builders_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistent_; // the DontDestroyOnLoad scene, made on first use
    Scene* active_ = nullptr;
    Container* defaultContainer_ = nullptr;
    ExceptionHandler onException_;

    std::vector<Component*> updates_;
    std::vector<Component*> lateUpdates_;
    std::size_t updateHoles_ = 0;
    std::size_t lateHoles_ = 0;
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<Component>> pendingCreates_;
    std::vector<Ref<SceneObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    int suspendDepth_ = 0;
    int iterating_ = 0;
    int callbackDepth_ = 0;
    std::exception_ptr* heldFault_ = nullptr;
    std::vector<Ref<Scene>> scenesToUnload_;
};

} // namespace engine
