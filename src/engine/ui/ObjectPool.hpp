#pragma once
/// A pool of reusable things with create, get, release and destroy callbacks, a double-release check, an
/// initial capacity and a most it keeps; and a pool of instantiated UI templates built on it.

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/SceneManager.hpp"

namespace engine {

template <class T> class ObjectPool
{
public:
    ObjectPool(std::function<T()> create, std::function<void(T&)> onGet = {}, std::function<void(T&)> onRelease = {},
               std::function<void(T&)> onDestroy = {}, bool collectionCheck = true, std::size_t defaultCapacity = 10,
               std::size_t maxSize = 10000)
        : create_(std::move(create)), onGet_(std::move(onGet)), onRelease_(std::move(onRelease)),
          onDestroy_(std::move(onDestroy)), check_(collectionCheck), maxSize_(std::max<std::size_t>(1, maxSize))
    {
        free_.reserve(defaultCapacity);
    }
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;
    ~ObjectPool() { Clear(); }

    T Get()
    {
        T item = free_.empty() ? create_() : TakeLast();
        ++active_;
        if (onGet_) onGet_(item);
        return item;
    }
    /// Back into the pool; beyond the most it keeps, destroyed. Releasing what is already in it throws.
    void Release(T item)
    {
        if (check_ && std::find(free_.begin(), free_.end(), item) != free_.end())
            throw std::logic_error("Trying to release an object that has already been released to the pool.");
        if (onRelease_) onRelease_(item);
        if (active_ > 0) --active_;
        if (free_.size() < maxSize_)
            free_.push_back(std::move(item));
        else if (onDestroy_)
            onDestroy_(item);
    }
    void Clear()
    {
        if (onDestroy_)
            for (T& item : free_)
                onDestroy_(item);
        free_.clear();
    }
    std::size_t CountInactive() const { return free_.size(); }
    std::size_t CountActive() const { return active_; }
    std::size_t CountAll() const { return free_.size() + active_; }

private:
    T TakeLast()
    {
        T item = std::move(free_.back());
        free_.pop_back();
        return item;
    }
    std::function<T()> create_;
    std::function<void(T&)> onGet_, onRelease_, onDestroy_;
    bool check_;
    std::size_t maxSize_;
    std::vector<T> free_;
    std::size_t active_ = 0;
};

/// Instances of a template under one parent: got ones are active and last among their siblings, released
/// ones wait inactive. Instances destroyed elsewhere are skipped, never touched.
class UiTemplatePool
{
public:
    UiTemplatePool(SceneManager& scenes, std::string name, Template build, SceneObject* parent, std::size_t prewarm = 0,
                   std::size_t maxSize = 1000)
        : scenes_(scenes), name_(std::move(name)), build_(std::move(build)), parent_(parent),
          pool_([this] { return Ref<SceneObject>(&scenes_.Instantiate(name_, build_, parent_.Get())); },
                [](Ref<SceneObject>& o) {
                    if (SceneObject* x = o.Get()) {
                        x->SetActive(true);
                        x->SetAsLastSibling();
                    }
                },
                [](Ref<SceneObject>& o) {
                    if (SceneObject* x = o.Get()) x->SetActive(false);
                },
                [](Ref<SceneObject>& o) {
                    if (SceneObject* x = o.Get()) x->Destroy();
                },
                true, prewarm, maxSize)
    {
        std::vector<Ref<SceneObject>> warm;
        for (std::size_t i = 0; i < prewarm; ++i)
            warm.push_back(pool_.Get());
        for (auto& o : warm)
            pool_.Release(o);
    }
    /// An instance; one destroyed while waiting in the pool is replaced by a new one.
    SceneObject& Get()
    {
        for (;;) {
            Ref<SceneObject> o = pool_.Get();
            if (SceneObject* x = o.Get()) return *x;
        }
    }
    void Release(SceneObject& o) { pool_.Release(Ref<SceneObject>(&o)); }
    std::size_t CountActive() const { return pool_.CountActive(); }
    std::size_t CountInactive() const { return pool_.CountInactive(); }

private:
    SceneManager& scenes_;
    std::string name_;
    Template build_;
    Ref<SceneObject> parent_;
    ObjectPool<Ref<SceneObject>> pool_;
};

} // namespace engine
