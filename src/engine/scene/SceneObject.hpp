#pragma once
/// An object in a scene: name, active flag, layer, tag, place in the hierarchy, transform and components.

#include <cstddef>
#include <memory>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Transform.hpp"

namespace engine {

class Scene;

class SceneObject final : public detail::Trackable
{
    struct Key
    {
        explicit Key() = default;
    };

public:
    static constexpr int kLayerCount = 32;

    /// Made by Scene::CreateObject, SceneObject::AddChild or SceneManager::Instantiate.
    SceneObject(Key, std::string name, engine::Scene& scene);
    ~SceneObject();

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    int Layer() const { return layer_; }
    /// 0..31; anything else throws std::out_of_range.
    void SetLayer(int layer);
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    engine::Transform& Transform() { return transform_; }
    const engine::Transform& Transform() const { return transform_; }
    engine::Scene& Scene() const { return *scene_; }
    SceneManager& Manager() const;

    SceneObject* Parent() const { return parent_; }
    /// Moves under `parent` (nullptr: a root of its scene), last among its siblings. Keeps the world pose unless
    /// told otherwise. Throws std::invalid_argument for a parent inside its own subtree.
    void SetParent(SceneObject* parent, bool worldPositionStays = true);
    std::size_t ChildCount() const { return children_.size(); }
    SceneObject& Child(std::size_t index) const { return *children_.at(index); }
    auto Children() const
    {
        return children_ |
               std::views::transform([](const std::unique_ptr<SceneObject>& c) -> SceneObject& { return *c; });
    }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(-1); }
    bool IsChildOf(const SceneObject& ancestor) const;

    SceneObject& AddChild(std::string name);
    /// A descendant by name or by a path of names ("Panel/Button"), inactive ones included.
    SceneObject* FindChild(std::string_view path) const;

    template <class T, class... Args> T& AddComponent(Args&&... args)
    {
        static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    std::size_t ComponentCount() const { return components_.size(); }
    Component& ComponentAt(std::size_t index) const { return *components_.at(index); }

    /// First component of type T on this object, disabled ones included.
    template <class T> T* GetComponent() const
    {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const
    {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// On this object or the nearest ancestor; objects inactive in the hierarchy only with includeInactive.
    template <class T> T* GetComponentInParent(bool includeInactive = false) const
    {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (includeInactive || o->activeInHierarchy_)
                if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    /// On this object or a descendant, depth first; objects inactive in the hierarchy only with includeInactive.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const
    {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : children_)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    /// The same into a buffer the caller reuses (cleared first), for lookups every frame.
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const
    {
        out.clear();
        CollectInChildren(out, includeInactive);
    }

    /// Destroyed at the end of the frame with its subtree; none of it updates from now on.
    void Destroy();
    /// OnDisable and OnDestroy for the whole subtree now, then freed.
    void DestroyImmediate();
    bool IsDestroying() const { return destroying_; }

    /// Moves this root object into the scene that survives single-mode scene loads.
    void DontDestroyOnLoad();

    /// The container components below this object are injected from; the nearest one up the chain wins.
    void SetContainer(Container* container) { container_ = container; }
    Container* FindContainer() const;

private:
    friend class Component;
    friend class SceneManager;
    friend class engine::Scene;

    void Attach(std::unique_ptr<Component> component);
    std::vector<std::unique_ptr<SceneObject>>& Siblings();
    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const
    {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (const auto& child : children_)
            child->CollectInChildren(out, includeInactive);
    }

    std::string name_;
    std::string tag_ = "Untagged";
    engine::Scene* scene_;
    SceneObject* parent_ = nullptr;
    Container* container_ = nullptr;
    engine::Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<SceneObject>> children_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;       // it or an ancestor is to be destroyed at the end of the frame
    bool destroyRequested_ = false; // Destroy() was called on it
    bool dying_ = false;
};

template <class T> T* Component::GetComponent() const
{
    return object_->GetComponent<T>();
}

template <class T> T* Component::GetComponentInParent(bool includeInactive) const
{
    return object_->GetComponentInParent<T>(includeInactive);
}

template <class T> T* Component::GetComponentInChildren(bool includeInactive) const
{
    return object_->GetComponentInChildren<T>(includeInactive);
}

} // namespace engine
