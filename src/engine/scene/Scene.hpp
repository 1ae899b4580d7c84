#pragma once
/// A loaded scene: a named set of root scene objects.

#include <cstddef>
#include <functional>
#include <memory>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneObject.hpp"

namespace engine {

class Container;
class SceneManager;

class Scene final : public detail::Trackable
{
    struct Key
    {
        explicit Key() = default;
    };

public:
    /// Made by SceneManager::LoadScene or CreateScene.
    Scene(Key, std::string name, SceneManager& manager);
    ~Scene();

    const std::string& Name() const { return name_; }
    /// Unloaded from inside a component callback: it goes at the end of this frame.
    bool IsUnloading() const { return unloading_; }
    SceneManager& Manager() const { return *manager_; }

    std::size_t RootCount() const { return roots_.size(); }
    SceneObject& Root(std::size_t index) const { return *roots_.at(index); }
    auto RootObjects() const
    {
        return roots_ | std::views::transform([](const std::unique_ptr<SceneObject>& o) -> SceneObject& { return *o; });
    }

    SceneObject& CreateObject(std::string name);
    /// Builds a template as a new root of this scene (see SceneManager::Instantiate).
    SceneObject& Instantiate(std::string name, const std::function<void(SceneObject&)>& build,
                             Container* container = nullptr);
    /// A root by name, or an object below it by a path of names ("Canvas/Panel").
    SceneObject* Find(std::string_view path) const;

    /// The container objects of this scene are injected from when nothing nearer has one.
    void SetContainer(Container* container) { container_ = container; }
    Container* GetContainer() const { return container_; }

private:
    friend class SceneManager;
    friend class SceneObject;

    std::string name_;
    SceneManager* manager_;
    Container* container_ = nullptr;
    bool unloading_ = false;   // on its way out: no longer found by name nor made active
    bool tearingDown_ = false; // its objects are being destroyed right now
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

} // namespace engine
