/*
 * Creates and finds the root objects of one scene; building from a template is left to the
 * manager, which holds back callbacks meanwhile.
 */
#include "engine/scene/Scene.hpp"

#include "engine/scene/SceneManager.hpp"

namespace engine {

Scene::Scene(Key, std::string name, SceneManager& manager) : name_(std::move(name)), manager_(&manager) {}

Scene::~Scene() = default;

SceneObject& Scene::CreateObject(std::string name)
{
    roots_.push_back(std::make_unique<SceneObject>(SceneObject::Key{}, std::move(name), *this));
    return *roots_.back();
}

SceneObject& Scene::Instantiate(std::string name, const std::function<void(SceneObject&)>& build, Container* container)
{
    return manager_->InstantiateIn(*this, nullptr, std::move(name), build, container);
}

SceneObject* Scene::Find(std::string_view path) const
{
    const auto slash = path.find('/');
    // Without a slash the length is npos, so the whole path is the name.
    const std::string_view first = path.substr(0, slash);
    for (const auto& root : roots_) {
        if (root->Name() != first) continue;
        if (slash == std::string_view::npos) return root.get();
        // A miss below one root does not end the search, since another root may share its name.
        if (SceneObject* found = root->FindChild(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

} // namespace engine
