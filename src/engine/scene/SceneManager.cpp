/*
 * Owns the scenes and brings their components through their lifecycle. Changes of activity,
 * enabling or destruction set flags, and Sync delivers the callbacks that follow from them. In a
 * frame, Update runs waiting Starts and then the live components, LateUpdate runs its own list,
 * and EndOfFrame carries out queued destroys and unloads. Since a callback can destroy nearly
 * anything, queues and work lists hold Refs that are checked again before use, while the per-frame
 * lists hold plain pointers that a dying component clears itself.
 */
#include "engine/scene/SceneManager.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace engine {

namespace {

// Every component lives in its own allocation, so with thousands of them (a big fleet of cars) the loops wait on
// memory for each one in turn; asking for the components a few places ahead lets those waits overlap.
constexpr std::size_t kPrefetchAhead = 8;

void Prefetch(const std::vector<Component*>& list, std::size_t at)
{
    // Callers pass a place beyond their own, so near the end of the list it falls outside and is
    // ignored.
    if (at >= list.size()) return;
    if (const Component* c = list[at]) {
        __builtin_prefetch(c);
        __builtin_prefetch(reinterpret_cast<const char*>(c) + 64);
    }
}

// A component's place on a per-frame list: added at the end, at most once; taken off by leaving a hole that the
// end of the frame compacts, so a loop under way keeps its indices.
void Enlist(std::vector<Component*>& list, std::int32_t& index, Component& c)
{
    if (index >= 0) return;
    index = static_cast<std::int32_t>(list.size());
    list.push_back(&c);
}

void Unlist(std::vector<Component*>& list, std::int32_t& index, std::size_t& holes)
{
    if (index < 0) return;
    // Later entries stay where they are: dropping B from A, B, C leaves A, null, C, and C keeps
    // index 2.
    list[static_cast<std::size_t>(index)] = nullptr;
    index = -1;
    ++holes;
}

void CollectSubtree(SceneObject& object, std::vector<Ref<SceneObject>>& out)
{
    // The object goes in before its children; DestroyObjectNow relies on the first entry being the
    // root.
    out.emplace_back(&object);
    for (SceneObject& child : object.Children())
        CollectSubtree(child, out);
}

} // namespace

SceneManager::SceneManager() = default;

SceneManager::~SceneManager()
{
    // With no handler, a fault from UnloadAll comes out as an exception, which must not leave a
    // destructor, so it is swallowed below.
    onException_ = {}; // nobody left to tell during teardown
    try {
        UnloadAll();
    } catch (...) {
    }
    // Whatever could not go through its callbacks still goes before the frame lists its components leave.
    scenes_.clear();
    persistent_.reset();
}

// ---- scenes ----

void SceneManager::RegisterScene(std::string name, SceneBuilder build)
{
    builders_[std::move(name)] = std::move(build);
}

bool SceneManager::IsSceneRegistered(std::string_view name) const
{
    return builders_.find(name) != builders_.end();
}

Scene& SceneManager::NewScene(std::string name)
{
    scenes_.push_back(std::make_unique<Scene>(Scene::Key{}, std::move(name), *this));
    return *scenes_.back();
}

Scene& SceneManager::DontDestroyOnLoadScene()
{
    if (!persistent_) persistent_ = std::make_unique<Scene>(Scene::Key{}, std::string(kDontDestroyOnLoadScene), *this);
    return *persistent_;
}

Scene& SceneManager::LoadScene(std::string_view name, LoadSceneMode mode)
{
    const auto it = builders_.find(name);
    if (it == builders_.end()) throw std::invalid_argument("Scene '" + std::string(name) + "' is not registered");
    const SceneBuilder build = it->second; // the builder may register scenes itself
    // Counts down and checks the index again, because callbacks run by one unload may remove
    // further scenes from the list.
    if (mode == LoadSceneMode::Single)
        for (std::size_t i = scenes_.size(); i-- > 0;)
            if (i < scenes_.size()) Unload(*scenes_[i]);
    Scene& scene = NewScene(std::string(name));
    Ref<Scene> ref(scene);
    // Made active before the builder runs, so objects the builder creates without naming a scene
    // land in this one.
    if (mode == LoadSceneMode::Single || !active_) ChangeActive(&scene);
    RunBuilder([&] { build(scene); },
               [&] {
                   if (ref) DestroyScene(*ref);
               });
    // When this load is nested in another builder, the scene's new components are still waiting
    // for Inject and Awake at this point.
    SceneLoaded.Invoke(scene, mode);
    return scene;
}

Scene& SceneManager::CreateScene(std::string name)
{
    Scene& scene = NewScene(std::move(name));
    if (!active_) ChangeActive(&scene);
    return scene;
}

bool SceneManager::UnloadScene(std::string_view name)
{
    for (const auto& scene : scenes_)
        if (scene->Name() == name && !scene->unloading_) {
            // Unload may erase from scenes_, which would break the loop's iterator, so the
            // function returns straight after it.
            Unload(*scene);
            return true;
        }
    return false;
}

void SceneManager::Unload(Scene& scene)
{
    // Inside a callback the scene's objects may still be in use further up the stack, so it is
    // only marked and queued for EndOfFrame.
    if (!InsideCallbacks()) {
        DestroyScene(scene);
        return;
    }
    if (scene.unloading_) return;
    scene.unloading_ = true;
    // Marks the objects as being destroyed, which takes their components out of updates from now
    // on.
    for (const auto& root : scene.roots_)
        if (!root->destroying_) RefreshDestroying(*root, true);
    scenesToUnload_.emplace_back(scene);
    if (active_ == &scene) ChangeActive(FirstLiveScene());
}

Scene* SceneManager::FirstLiveScene() const
{
    for (const auto& s : scenes_)
        if (!s->unloading_) return s.get();
    return nullptr;
}

void SceneManager::UnloadAll()
{
    // A failing callback in one scene must not keep the others loaded: the first fault is passed on after.
    HoldFaults hold(*this);
    for (std::size_t i = scenes_.size(); i-- > 0;)
        if (i < scenes_.size()) Unload(*scenes_[i]);
    // The persistent scene goes last, after the scenes whose objects may use it.
    if (persistent_) Unload(*persistent_);
    hold.Rethrow();
}

void SceneManager::DestroyScene(Scene& scene)
{
    // A callback during the teardown may ask for the same scene again; that inner call ends here.
    if (scene.tearingDown_) return;
    scene.unloading_ = scene.tearingDown_ = true;
    HoldFaults hold(*this);
    Ref<Scene> ref(scene);
    // Newest first, as C++ ends its members: what a scene made first (its context, the services the later
    // objects use) goes last.
    for (;;) {
        // A callback may have finished off the scene, after which `scene` must not be touched.
        if (!ref) return;
        // The search starts afresh each time, since callbacks can add or remove roots. Dying roots
        // are passed over: DestroyObjectNow returns at once for them, and the loop would not end.
        const auto it =
            std::find_if(scene.roots_.rbegin(), scene.roots_.rend(), [](const auto& o) { return !o->dying_; });
        if (it == scene.roots_.rend()) break;
        DestroyObjectNow(**it);
    }
    if (!scene.roots_.empty()) {
        // Roots whose destruction further up the stack is not finished: the scene goes once they have.
        scene.tearingDown_ = false;
        scenesToUnload_.emplace_back(scene);
        return;
    }
    if (&scene == persistent_.get()) {
        persistent_.reset();
        hold.Rethrow();
        return;
    }
    const auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s.get() == &scene; });
    // Taken off the list first but kept alive until the active scene has changed, so listeners
    // still receive a valid previous scene.
    std::unique_ptr<Scene> owned = std::move(*it);
    scenes_.erase(it);
    // Copied because SceneUnloaded is raised after the scene and its own name are gone.
    const std::string name = owned->Name();
    if (active_ == &scene) ChangeActive(FirstLiveScene());
    owned.reset();
    SceneUnloaded.Invoke(name);
    hold.Rethrow();
}

void SceneManager::ChangeActive(Scene* scene)
{
    if (scene == active_) return;
    // active_ holds the new scene before listeners run, so ActiveScene() already agrees with what
    // they are told.
    Scene* previous = std::exchange(active_, scene);
    ActiveSceneChanged.Invoke(previous, scene);
}

Scene* SceneManager::GetSceneByName(std::string_view name) const
{
    for (const auto& scene : scenes_)
        if (scene->Name() == name && !scene->unloading_) return scene.get();
    if (persistent_ && name == kDontDestroyOnLoadScene) return persistent_.get();
    return nullptr;
}

Scene& SceneManager::ActiveScene() const
{
    if (!active_) throw std::logic_error("No scene is loaded");
    return *active_;
}

void SceneManager::SetActiveScene(Scene& scene)
{
    if (&scene == persistent_.get()) throw std::invalid_argument("The DontDestroyOnLoad scene cannot be active");
    if (scene.unloading_) throw std::invalid_argument("Scene '" + scene.Name() + "' is being unloaded");
    ChangeActive(&scene);
}

// ---- objects ----

SceneObject& SceneManager::CreateObject(std::string name, SceneObject* parent)
{
    // Without a parent the object becomes a root of the active scene, which throws
    // std::logic_error when no scene is loaded.
    return parent ? parent->AddChild(std::move(name)) : ActiveScene().CreateObject(std::move(name));
}

SceneObject& SceneManager::Instantiate(std::string name, const Template& build, SceneObject* parent,
                                       Container* container)
{
    return InstantiateIn(parent ? parent->Scene() : ActiveScene(), parent, std::move(name), build, container);
}

SceneObject& SceneManager::InstantiateIn(Scene& scene, SceneObject* parent, std::string name, const Template& build,
                                         Container* container)
{
    SceneObject* root = nullptr;
    Ref<SceneObject> ref;
    RunBuilder(
        [&] {
            root = parent ? &parent->AddChild(std::move(name)) : &scene.CreateObject(std::move(name));
            ref = root;
            if (container) root->SetContainer(container);
            if (build) build(*root);
        },
        [&] {
            // `ref` is still empty if creating the root itself threw, and then there is nothing to
            // undo.
            if (ref) DestroyObjectNow(*ref);
        });
    return *root;
}

void SceneManager::RunBuilder(const std::function<void()>& build, const std::function<void()>& undo)
{
    // Counts nested builders. An Instantiate inside a scene's builder goes from 1 to 2 and back to
    // 1, so its components wait until the outer builder brings the count to 0.
    ++suspendDepth_;
    try {
        build();
    } catch (...) {
        // Must come before the flush: the components still have pendingCreate_ set, which makes
        // Sync deliver nothing for them.
        undo(); // components made so far never saw a callback, so they go silently
        if (--suspendDepth_ == 0) FlushPendingCreates();
        throw;
    }
    if (--suspendDepth_ == 0) FlushPendingCreates();
}

void SceneManager::FlushPendingCreates()
{
    HoldFaults hold(*this);
    while (!pendingCreates_.empty()) {
        std::vector<Ref<Component>> batch;
        // The list is emptied before callbacks run, because an Instantiate from one of them starts
        // a flush of its own on pendingCreates_.
        batch.swap(pendingCreates_);
        for (const auto& ref : batch)
            if (Component* c = ref.Get()) c->pendingCreate_ = false;
        // Everything is injected before anything wakes, so Awake can use what the others were given.
        for (const auto& ref : batch)
            if (Component* c = ref.Get())
                if (Container* container = c->object_->FindContainer()) Call("Inject", [&] { c->Inject(*container); });
        // Awake or OnEnable of an earlier component may have destroyed a later one, so each Ref is
        // looked up again.
        for (const auto& ref : batch)
            if (Component* c = ref.Get()) Sync(*c);
    }
    hold.Rethrow();
}

SceneObject* SceneManager::Find(std::string_view path) const
{
    SceneObject* found = nullptr;
    ForEachScene([&](const Scene& scene) {
        found = scene.Find(path);
        // Only a scene's first match of the path is considered; if it is inactive, that scene
        // yields nothing.
        if (found && !found->ActiveInHierarchy()) found = nullptr;
        return found != nullptr;
    });
    return found;
}

// ---- lifecycle ----

void SceneManager::Register(Component& c)
{
    // Listed at once, yet the loops pass it over until Start has run and live_ is set.
    Enlist(updates_, c.updateIndex_, c);
    Enlist(lateUpdates_, c.lateIndex_, c);
    if (suspendDepth_ > 0) {
        c.pendingCreate_ = true;
        pendingCreates_.emplace_back(&c);
        return;
    }
    HoldFaults hold(*this);
    Ref<Component> ref(c);
    if (Container* container = c.object_->FindContainer()) Call("Inject", [&] { c.Inject(*container); });
    // Inject may have destroyed the component, so `c` is used again only while the handle holds.
    if (ref) Sync(c);
    hold.Rethrow();
}

void SceneManager::Sync(Component& c)
{
    // Brings the callbacks delivered in line with the component's state, one step at a time, since each
    // callback may change that state again (or destroy the component).
    const Ref<Component> self(c);
    // For an enabled component on an active object the first pass gives Awake, the second
    // OnEnable, and the third finds nothing left and returns.
    while (self && !c.pendingCreate_) {
        // A dying component counts as inactive, so destruction gets its OnDisable from the same
        // steps and can no longer cause an Awake.
        const bool active = c.object_->activeInHierarchy_ && !c.dying_;
        if (active && !c.awoken_) {
            // Set before the call, as the other flags here are: a callback that calls SetEnabled
            // enters Sync again and would otherwise receive the same callback twice.
            c.awoken_ = true;
            Call("Awake", [&] { c.Awake(); });
            continue;
        }
        const bool wantEnabled = active && c.awoken_ && c.enabled_;
        if (wantEnabled && !c.enabledState_) {
            c.enabledState_ = true;
            RefreshLive(c);
            if (!c.started_ && !c.inStartQueue_) {
                // One place in the queue is enough, however often the component is switched off
                // and on before its Start.
                c.inStartQueue_ = true;
                startQueue_.push_back(self);
            }
            Call("OnEnable", [&] { c.OnEnable(); });
            continue;
        }
        if (!wantEnabled && c.enabledState_) {
            c.enabledState_ = false;
            RefreshLive(c);
            Call("OnDisable", [&] { c.OnDisable(); });
            continue;
        }
        RefreshLive(c);
        return;
    }
}

void SceneManager::RefreshLive(Component& c)
{
    // Folds the conditions into one flag so the frame loops test a single bool. It must be worked
    // out again whenever one of these flags changes.
    c.live_ = c.enabledState_ && c.started_ && !c.destroying_ && !c.dying_;
}

void SceneManager::RefreshActive(SceneObject& root)
{
    std::vector<Ref<SceneObject>> changed;
    auto walk = [&](auto& self, SceneObject& o) -> void {
        // The parent is settled before its children, so each level needs to look only one step up.
        const bool now = o.activeSelf_ && (!o.parent_ || o.parent_->activeInHierarchy_);
        if (now == o.activeInHierarchy_) return; // the subtree below follows from this one
        o.activeInHierarchy_ = now;
        changed.emplace_back(&o);
        for (auto& child : o.children_)
            self(self, *child);
    };
    walk(walk, root);
    if (changed.empty()) return;
    // Gathered after all flags are set and before any callback, so callbacks see the whole subtree
    // in its new state and may change the component lists freely.
    std::vector<Ref<Component>> components;
    for (const auto& ref : changed)
        if (ref)
            for (const auto& c : ref->components_)
                components.emplace_back(c.get());
    HoldFaults hold(*this);
    for (const auto& ref : components)
        if (Component* c = ref.Get()) Sync(*c);
    hold.Rethrow();
}

void SceneManager::RefreshDestroying(SceneObject& root, bool inherited)
{
    // With `inherited` false the mark is worked out anew: an object then keeps it only through its
    // own destroyRequested_, and passes the result down.
    root.destroying_ = root.destroyRequested_ || inherited;
    for (const auto& c : root.components_) {
        c->destroying_ = c->destroyRequested_ || root.destroying_;
        RefreshLive(*c);
    }
    for (const auto& child : root.children_)
        RefreshDestroying(*child, root.destroying_);
}

void SceneManager::DestroyObjectNow(SceneObject& object)
{
    // The destruction already under way further up the stack finishes the job.
    if (object.dying_) return;
    HoldFaults hold(*this);
    std::vector<Ref<SceneObject>> objects;
    CollectSubtree(object, objects);
    std::vector<Ref<Component>> components;
    for (const auto& ref : objects) {
        // The whole subtree is marked before the first callback, so a destroy requested from
        // within for any part of it returns at once instead of freeing it early.
        ref->dying_ = true;
        for (const auto& c : ref->components_) {
            c->dying_ = true;
            components.emplace_back(c.get());
        }
    }
    // Every OnDisable in the subtree comes before the first OnDestroy. Components that never woke
    // get neither.
    for (const auto& ref : components)
        if (Component* c = ref.Get()) Sync(*c);
    for (const auto& ref : components)
        if (Component* c = ref.Get(); c && c->awoken_ && !c->destroyCalled_) {
            c->destroyCalled_ = true;
            Call("OnDestroy", [&] { c->OnDestroy(); });
        }
    for (const auto& ref : components)
        if (Component* c = ref.Get()) CancelDestroyToken(*c);
    if (SceneObject* o = objects.front().Get()) {
        auto& siblings = o->Siblings();
        const auto it = std::find_if(siblings.begin(), siblings.end(), [o](const auto& p) { return p.get() == o; });
        // Ownership is moved out so the sibling list is already in order when the object, its
        // children and their components are freed at the end of this block.
        std::unique_ptr<SceneObject> owned = std::move(*it);
        siblings.erase(it);
    }
    hold.Rethrow();
}

void SceneManager::DestroyComponentNow(Component& component)
{
    if (component.dying_) return;
    HoldFaults hold(*this);
    component.dying_ = true;
    const Ref<Component> self(component);
    Sync(component);
    // Checked between the steps because a callback may destroy the owning object, which frees this
    // component as well.
    if (self && component.awoken_ && !component.destroyCalled_) {
        component.destroyCalled_ = true;
        Call("OnDestroy", [&] { component.OnDestroy(); });
    }
    if (self) CancelDestroyToken(component);
    if (self) {
        auto& list = component.object_->components_;
        const auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &component; });
        // As with objects, the list entry is gone before the destructor runs.
        std::unique_ptr<Component> owned = std::move(*it);
        list.erase(it);
    }
    hold.Rethrow();
}

void SceneManager::CancelDestroyToken(Component& component)
{
    // Exists only if a token was asked for. Faults from cancelling are handled like those of
    // OnDestroy itself.
    if (component.destroyCancel_) Call("OnDestroy", [&] { component.destroyCancel_->Cancel(); });
}

// ---- frame ----

void SceneManager::Update()
{
    // Start for everything enabled since the last frame, including what those Starts enable.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i].Get();
        if (!c) continue;
        // Cleared before the checks, so a component skipped now because it is disabled can queue
        // again at its next OnEnable.
        c->inStartQueue_ = false;
        if (c->started_ || !c->enabledState_ || c->destroying_ || c->dying_) continue; // requeued on OnEnable
        // Set before the call, so switching itself off and on inside Start does not queue a second
        // one.
        c->started_ = true;
        RefreshLive(*c);
        // Noted here because a fault given to the exception handler does not come back out of
        // Call.
        bool failed = false;
        Call("Start", [c, &failed] {
            try {
                c->Start();
            } catch (...) {
                failed = true;
                throw;
            }
        });
        // Its Update would run on a half-made state; switched off, it waits for its owner to retry or go.
        if (failed && startQueue_[i]) startQueue_[i]->SetEnabled(false);
    }
    startQueue_.clear();

    // While iterating_ is above zero EndOfFrame leaves the holes in place, so the indices below
    // stay valid.
    IterationGuard guard(iterating_);
    // Components added from here on are not started yet, so they wait for the next frame.
    const std::size_t count = updates_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Prefetch(updates_, i + kPrefetchAhead);
        // Read by index each time, since a component added by a callback can make the vector move
        // its storage.
        Component* c = updates_[i];
        if (c && c->live_) CallInLoop("Update", [c] { c->Update(); });
    }
}

void SceneManager::LateUpdate()
{
    IterationGuard guard(iterating_);
    const std::size_t count = lateUpdates_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Prefetch(lateUpdates_, i + kPrefetchAhead);
        Component* c = lateUpdates_[i];
        // A component whose Start ran in this frame's Update is already live and gets its first
        // LateUpdate in the same frame.
        if (c && c->live_) CallInLoop("LateUpdate", [c] { c->LateUpdate(); });
    }
}

void SceneManager::EndOfFrame()
{
    // Destroys may queue more destroys from OnDestroy; all of them happen this frame.
    std::size_t doneObjects = 0, doneComponents = 0;
    // Both positions only move forward while the queues may grow behind them, and the outer loop
    // repeats until neither has anything left. An entry destroyed in the meantime reads as null
    // and is passed over.
    while (doneObjects < destroyObjects_.size() || doneComponents < destroyComponents_.size()) {
        for (; doneComponents < destroyComponents_.size(); ++doneComponents)
            if (Component* c = destroyComponents_[doneComponents].Get()) DestroyComponentNow(*c);
        for (; doneObjects < destroyObjects_.size(); ++doneObjects)
            if (SceneObject* o = destroyObjects_[doneObjects].Get()) DestroyObjectNow(*o);
    }
    destroyObjects_.clear();
    destroyComponents_.clear();
    for (std::size_t i = 0; i < scenesToUnload_.size(); ++i)
        if (Scene* scene = scenesToUnload_[i].Get()) DestroyScene(*scene);
    scenesToUnload_.clear();
    // Moving entries during a loop would make it skip some components or call others twice, so the
    // holes then wait for a later frame.
    if (iterating_ == 0) {
        if (updateHoles_ > 0) Compact(updates_, false);
        if (lateHoles_ > 0) Compact(lateUpdates_, true);
    }
}

void SceneManager::DropUpdate(Component& c)
{
    Unlist(updates_, c.updateIndex_, updateHoles_);
}

void SceneManager::DropLateUpdate(Component& c)
{
    Unlist(lateUpdates_, c.lateIndex_, lateHoles_);
}

void SceneManager::ListUpdate(Component& c)
{
    Enlist(updates_, c.updateIndex_, c);
}

void SceneManager::ListLateUpdate(Component& c)
{
    Enlist(lateUpdates_, c.lateIndex_, c);
}

// Moves the remaining entries down in their order and gives each its new index: A, null, C becomes
// A, C, with C going from index 2 to 1. Without the new index a later Unlist would clear a
// neighbour.
void SceneManager::Compact(std::vector<Component*>& list, bool late)
{
    std::size_t out = 0;
    for (Component* c : list) {
        if (!c) continue;
        (late ? c->lateIndex_ : c->updateIndex_) = static_cast<std::int32_t>(out);
        list[out++] = c;
    }
    list.resize(out);
    (late ? lateHoles_ : updateHoles_) = 0;
}

std::size_t SceneManager::UpdatingCount() const
{
    // Counts listed components, including those that are disabled or still waiting for Start.
    return updates_.size() - updateHoles_;
}

void SceneManager::Report(std::exception_ptr e, std::string_view callback)
{
    // A handler takes precedence and lets the work go on. Without one, a held fault keeps only the
    // first exception until the cleanup is done; with neither, the exception goes straight to the
    // caller.
    if (onException_) {
        onException_(e, callback);
        return;
    }
    if (heldFault_) {
        if (!*heldFault_) *heldFault_ = e;
        return;
    }
    std::rethrow_exception(e);
}

} // namespace engine
