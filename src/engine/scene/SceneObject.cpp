/*
 * Keeps a tree of named objects in which each node is owned by a unique_ptr, either in its
 * parent's child list or in its scene's root list. Moving a node means moving that pointer between
 * lists, then bringing its parent link, scene pointer, active state and going state back in line.
 * The subtree-wide effects of activation and destruction are left to the SceneManager, reached
 * through the scene, so an object's scene pointer must stay valid throughout its life.
 */
#include "engine/scene/SceneObject.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"

namespace engine {

namespace {

// The member pointer lets this free function write a private field: callers inside the class name
// the field and pass it in.
void SetSceneOfSubtree(SceneObject& object, Scene& scene, Scene* SceneObject::*member)
{
    object.*member = &scene;
    for (SceneObject& child : object.Children())
        SetSceneOfSubtree(child, scene, member);
}

} // namespace

SceneObject::SceneObject(Key, std::string name, engine::Scene& scene) : name_(std::move(name)), scene_(&scene) {}

SceneObject::~SceneObject()
{
    // Children before our own components, latest first, each unlinked before it goes.
    while (!children_.empty()) {
        auto child = std::move(children_.back());
        // The local now holds the child and the list no longer does, so during its destructor
        // SiblingIndex gives -1 for it.
        children_.pop_back();
    }
    while (!components_.empty()) {
        auto component = std::move(components_.back());
        components_.pop_back();
    }
}

SceneManager& SceneObject::Manager() const
{
    return scene_->Manager();
}

void SceneObject::SetActive(bool active)
{
    // Compares the object's own flag, not the state it inherits, so the flag can change under an
    // inactive parent.
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Manager().RefreshActive(*this);
}

void SceneObject::SetLayer(int layer)
{
    // Checked before the write, so a rejected layer leaves the old one in place. Children keep
    // their own layers.
    if (layer < 0 || layer >= kLayerCount)
        throw std::out_of_range("Layer " + std::to_string(layer) + " is outside 0.." + std::to_string(kLayerCount - 1));
    layer_ = layer;
}

std::vector<std::unique_ptr<SceneObject>>& SceneObject::Siblings()
{
    return parent_ ? parent_->children_ : scene_->roots_;
}

int SceneObject::SiblingIndex() const
{
    auto& siblings = const_cast<SceneObject*>(this)->Siblings();
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return -1;
}

void SceneObject::SetSiblingIndex(int index)
{
    auto& siblings = Siblings();
    const int last = static_cast<int>(siblings.size()) - 1;
    // Negative or too large an index means the last place.
    const int target = index < 0 || index > last ? last : index;
    const int current = SiblingIndex();
    if (current < 0 || current == target) return;
    // Rotating shifts only the entries between the two places and keeps the order of the rest.
    // From A B C D, moving 0 to 2 gives B C A D, and moving 3 to 1 gives A D B C.
    auto it = siblings.begin();
    if (current < target)
        std::rotate(it + current, it + current + 1, it + target + 1);
    else
        std::rotate(it + target, it + current, it + current + 1);
}

bool SceneObject::IsChildOf(const SceneObject& ancestor) const
{
    // Starts at the object itself, so it counts as its own child; SetParent relies on this to
    // refuse an object as its own parent.
    for (const SceneObject* o = this; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays)
{
    if (parent == parent_ || dying_) return;
    if (parent && parent->IsChildOf(*this))
        throw std::invalid_argument("Cannot parent '" + name_ + "' under its own subtree ('" + parent->name_ + "')");
    if (parent && parent->dying_)
        throw std::logic_error("Cannot parent '" + name_ + "' under an object being destroyed");

    // The world pose must be read before the relinking below, as it is put back under the new
    // parent.
    const Vec3 position = transform_.Position();
    const Quaternion rotation = transform_.Rotation();
    const Vec3 scale = transform_.LossyScale();

    // Siblings depends on parent_, so the old list is fetched before parent_ changes.
    auto& from = Siblings();
    const auto it = std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
    std::unique_ptr<SceneObject> self = std::move(*it);
    from.erase(it);
    if (parent) {
        parent->children_.push_back(std::move(self));
        if (parent->scene_ != scene_) SetSceneOfSubtree(*this, *parent->scene_, &SceneObject::scene_);
    } else {
        // With no parent the object becomes a root of the scene it is already in.
        scene_->roots_.push_back(std::move(self));
    }
    parent_ = parent;

    if (worldPositionStays) {
        transform_.SetPosition(position);
        transform_.SetRotation(rotation);
        const Vec3 parentScale = parent ? parent->transform_.LossyScale() : Vec3::One();
        // World scale 2 under a parent of scale 4 gives local 0.5. An axis where the parent's
        // scale is 0 takes the world value as it is, avoiding a division by zero.
        auto ratio = [](float s, float p) { return p == 0.0f ? s : s / p; };
        transform_.SetLocalScale(
            {ratio(scale.x, parentScale.x), ratio(scale.y, parentScale.y), ratio(scale.z, parentScale.z)});
    }
    // Moved out from under an object that is going (or in under one): it shares its new parent's fate.
    const bool parentGoing = parent && parent->destroying_;
    // An object is going if it was asked to or its parent is. A child moved out from under a going
    // parent without a request of its own is therefore released.
    if (destroying_ != (destroyRequested_ || parentGoing)) Manager().RefreshDestroying(*this, parentGoing);
    Manager().RefreshActive(*this);
}

SceneObject& SceneObject::AddChild(std::string name)
{
    if (dying_) throw std::logic_error("Cannot add a child to '" + name_ + "' while it is destroyed");
    children_.push_back(std::make_unique<SceneObject>(Key{}, std::move(name), *scene_));
    SceneObject& child = *children_.back();
    child.parent_ = this;
    // The new child has no components to wake yet, so its state is copied without a RefreshActive.
    child.activeInHierarchy_ = activeInHierarchy_;
    return child;
}

SceneObject* SceneObject::FindChild(std::string_view path) const
{
    const SceneObject* current = this;
    // Each pass takes one name and steps down: "A/B" finds A, then B within it. The first child
    // with a matching name is taken, with no return to a later namesake if the rest of the path
    // fails.
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (const auto& child : current->children_)
            if (child->name_ == name) {
                next = child.get();
                break;
            }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // An empty path never leaves this object and gives null.
    return current == this ? nullptr : const_cast<SceneObject*>(current);
}

void SceneObject::Attach(std::unique_ptr<Component> component)
{
    if (dying_) throw std::logic_error("Cannot add a component to '" + name_ + "' while it is destroyed");
    Component& c = *component;
    c.object_ = this;
    c.manager_ = &Manager();
    // Joining an object already marked as going, the component is marked before Register sees it.
    if (destroying_) c.destroying_ = true;
    // Owned by the list and linked to its object and manager before Register runs.
    components_.push_back(std::move(component));
    c.manager_->Register(c);
}

void SceneObject::Destroy()
{
    if (destroyRequested_ || dying_) return;
    // Recorded apart from destroying_, so an object going only because of its parent can still be
    // queued itself, and stays doomed if moved elsewhere. It also keeps repeated calls from
    // queueing it twice.
    destroyRequested_ = true;
    Manager().RefreshDestroying(*this, true);
    Manager().destroyObjects_.push_back(Ref<SceneObject>(this));
}

void SceneObject::DestroyImmediate()
{
    Manager().DestroyObjectNow(*this);
}

void SceneObject::DontDestroyOnLoad()
{
    // The whole tree moves, even when called on a deep child, because scenes own roots only.
    SceneObject* root = this;
    while (root->parent_)
        root = root->parent_;
    engine::Scene& target = Manager().DontDestroyOnLoadScene();
    if (root->scene_ == &target) return;
    auto& from = root->scene_->roots_;
    const auto it = std::find_if(from.begin(), from.end(), [root](const auto& p) { return p.get() == root; });
    target.roots_.push_back(std::move(*it));
    from.erase(it);
    SetSceneOfSubtree(*root, target, &SceneObject::scene_);
    // A root has no parent to inherit from, so a going mark without its own request came with the
    // scene it left and is lifted here.
    if (root->destroying_ && !root->destroyRequested_) Manager().RefreshDestroying(*root, false);
}

Container* SceneObject::FindContainer() const
{
    // The nearest container wins: this object, its ancestors, the scene, then the manager's
    // default, which may be null.
    for (const SceneObject* o = this; o; o = o->parent_)
        if (o->container_) return o->container_;
    if (scene_->container_) return scene_->container_;
    return Manager().DefaultContainer();
}

} // namespace engine
