/*
 * Runs a container's objects from binding to deletion. Resolve finds the nearest slot up the
 * parent chain and Materialize creates its object on first use, recording the chain in resolving_
 * and a rising CreateSequence. Initialize freezes the bindings, creates what must exist and fixes
 * the tick order; Dispose and the destructor then walk created objects mostly backwards by that
 * sequence.
 */
#include "engine/di/Container.hpp"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/log/Log.hpp"

namespace engine {

Binding& Binding::NonLazy()
{
    object_->NonLazy = true;
    return *this;
}

Binding& Binding::InitOrder(int order)
{
    object_->InitOrder = order;
    // The dispose order follows until it is set explicitly: InitOrder(5) alone gives 5, while
    // DisposeOrder(2) before or after it keeps 2.
    if (!object_->DisposeOrderSet) object_->DisposeOrder = order;
    return *this;
}

Binding& Binding::TickOrder(int order)
{
    object_->TickOrder = order;
    return *this;
}

Binding& Binding::DisposeOrder(int order)
{
    object_->DisposeOrder = order;
    object_->DisposeOrderSet = true;
    return *this;
}

Container::Container(Container* parent) : parent_(parent)
{
    if (parent_) parent_->children_.push_back(this);
}

Container::~Container()
{
    try {
        // An exception leaving a destructor would end the program, so failures are logged and
        // deletion still goes ahead.
        Dispose();
    } catch (const std::exception& ex) {
        Log::Error(ex, "Dispose failed while destroying a container");
    } catch (...) {
        Log::Error("Dispose failed while destroying a container");
    }
    // A child still alive loses its parent pointer here, so its own destructor will not call
    // DetachChild on a dead container.
    for (Container* child : children_)
        child->parent_ = nullptr;
    children_.clear();
    if (parent_) parent_->DetachChild(this);

    // Dependents are created after what they use, so they go first.
    std::vector<detail::BoundObject*> owned;
    for (auto& object : objects_)
        if (object->Owned && object->Status == detail::BoundObject::State::Created) owned.push_back(object.get());
    std::sort(owned.begin(), owned.end(), [](auto* a, auto* b) { return a->CreateSequence > b->CreateSequence; });
    for (auto* object : owned) {
        object->Delete(object->Instance);
        object->Instance = nullptr;
    }
}

std::unique_ptr<Container> Container::CreateChild()
{
    return std::make_unique<Container>(this);
}

void Container::DetachChild(Container* child)
{
    std::erase(children_, child);
}

void Container::CheckCanBind(const std::type_info& type, const std::string& name, bool factory) const
{
    if (initialized_) throw BindingException("Cannot bind '" + name + "' after the container was initialized");
    // Only this container's maps are checked, so a child may bind a type its parent binds too.
    // Slots and factories are separate, so one type can have both.
    if (factory ? factories_.contains(type) : slots_.contains(type))
        throw BindingException("Type '" + name + "' is already bound in this container");
}

void Container::AddObject(std::unique_ptr<detail::BoundObject> object)
{
    object->BindSequence = objects_.size();
    objects_.push_back(std::move(object));
}

void Container::AddSlot(const std::type_info& type, detail::BoundObject& object, void* (*cast)(void*))
{
    // The pointer stays valid as objects_ grows, because the vector moves unique_ptrs and not the
    // objects.
    slots_.emplace(std::type_index(type), Slot{&object, cast});
}

void* Container::Resolve(const std::type_info& type)
{
    for (Container* c = this; c; c = c->parent_) {
        auto it = c->slots_.find(type);
        // The container that holds the slot creates the object, so a parent's factory never sees a
        // child's bindings. Cast then adjusts the Impl pointer to the interface, whose address may
        // differ.
        if (it != c->slots_.end()) return it->second.Cast(c->Materialize(*it->second.Object));
    }
    return nullptr;
}

void* Container::ResolveCreated(const std::type_info& type)
{
    for (Container* c = this; c; c = c->parent_) {
        auto it = c->slots_.find(type);
        if (it == c->slots_.end()) continue;
        // The nearest binding decides: when it has not been created, the answer is null even if a
        // parent has a created one.
        if (it->second.Object->Status != detail::BoundObject::State::Created) return nullptr;
        return it->second.Cast(it->second.Object->Instance);
    }
    return nullptr;
}

void* Container::Materialize(detail::BoundObject& object)
{
    using State = detail::BoundObject::State;
    if (object.Status == State::Created) return object.Instance;
    if (object.Status == State::Creating) {
        std::string chain;
        // Starts at the repeated object and leaves out what led to it: with X, A, B being created
        // and B asking for A, the text is "A -> B -> A".
        auto first = std::find(resolving_.begin(), resolving_.end(), &object);
        for (auto it = first; it != resolving_.end(); ++it)
            chain += (*it)->Name + " -> ";
        throw ResolveException("Circular dependency: " + chain + object.Name);
    }
    if (!object.Factory)
        throw ResolveException(
            UnboundMessage("No factory for singleton '" + object.Name + "' (it is not default-constructible)"));

    object.Status = State::Creating;
    resolving_.push_back(&object);
    try {
        object.Instance = object.Factory(*this);
    } catch (...) {
        // Back to Unresolved, so a later request tries the factory again and does not report a
        // false cycle.
        object.Status = State::Unresolved;
        resolving_.pop_back();
        throw;
    }
    resolving_.pop_back();
    object.Status = State::Created;
    // Numbered after the factory returns, so dependencies come lower: if A's factory gets B, B is
    // 1 and A is 2.
    object.CreateSequence = ++sequence_;
    return object.Instance;
}

Container::InstallerScope::InstallerScope(Container& container, std::string name)
    : container_(container), previous_(std::exchange(container.installer_, std::move(name)))
{}

Container::InstallerScope::~InstallerScope()
{
    container_.installer_ = std::move(previous_);
}

std::string Container::UnboundMessage(std::string message) const
{
    // An object being created says more about who asked than the running installer, so it comes
    // first.
    if (!resolving_.empty()) {
        message += " (while creating ";
        for (std::size_t i = 0; i < resolving_.size(); ++i)
            message += (i ? " -> " : "") + resolving_[i]->Name;
        if (const std::string& by = resolving_.back()->InstalledBy; !by.empty()) message += ", bound by " + by;
        message += ")";
    } else if (!installer_.empty()) {
        message += " (asked by " + installer_ + ")";
    }
    return message;
}

void Container::Initialize()
{
    if (initialized_) throw BindingException("Container is already initialized");
    // Set before any factory runs, so a factory cannot bind, and a second call throws even if this
    // one failed halfway.
    initialized_ = true;

    for (std::size_t i = 0; i < objects_.size(); ++i) {
        auto& object = *objects_[i];
        if (object.NonLazy || object.AsInitializable || object.AsTickable) Materialize(object);
    }

    // Collected after the loop above, to include lazy singletons created as dependencies, and
    // bound instances.
    std::vector<detail::BoundObject*> ordered;
    for (auto& object : objects_)
        if (object->Status == detail::BoundObject::State::Created) ordered.push_back(object.get());

    // The list is in binding order here, so a stable sort keeps that order for equal TickOrder.
    std::stable_sort(ordered.begin(), ordered.end(), [](auto* a, auto* b) { return a->TickOrder < b->TickOrder; });
    tickables_.clear();
    tickOrder_.clear();
    for (auto* object : ordered)
        if (object->AsTickable) {
            tickables_.push_back(object->AsTickable(object->Instance));
            tickOrder_.push_back(object);
        }

    std::stable_sort(ordered.begin(), ordered.end(), [](auto* a, auto* b) {
        // The list now stands in tick order, so equal InitOrder needs BindSequence to get back to
        // binding order.
        if (a->InitOrder != b->InitOrder) return a->InitOrder < b->InitOrder;
        return a->BindSequence < b->BindSequence;
    });
    for (auto* object : ordered)
        if (object->AsInitializable) {
            initOrderNames_.push_back(object->Name);
            object->AsInitializable(object->Instance)->Initialize();
        }
}

std::vector<std::string> Container::TickOrderNames() const
{
    std::vector<std::string> names;
    if (disposed_) return names;
    for (const auto* object : tickOrder_)
        names.push_back(object->Name);
    return names;
}

void Container::Tick()
{
    // By index: a Tick that disposes the container empties the list, and the rest must not run.
    for (std::size_t i = 0; i < tickables_.size(); ++i)
        tickables_[i]->Tick();
}

void Container::Dispose()
{
    if (disposed_) return;
    // Set first, so a disposable that calls Dispose again returns at once.
    disposed_ = true;
    tickables_.clear();
    tickOrder_.clear();

    std::exception_ptr first;
    // Copy: a child's destruction would edit the list.
    const std::vector<Container*> children = children_;
    for (Container* child : children) {
        try {
            child->Dispose();
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }

    std::vector<detail::BoundObject*> ordered;
    for (auto& object : objects_)
        if (object->AsDisposable && object->Status == detail::BoundObject::State::Created)
            ordered.push_back(object.get());
    std::sort(ordered.begin(), ordered.end(), [](auto* a, auto* b) {
        if (a->DisposeOrder != b->DisposeOrder) return a->DisposeOrder > b->DisposeOrder;
        // CreateSequence is unique within a container, so a plain sort gives one definite order:
        // the later created goes first.
        return a->CreateSequence > b->CreateSequence;
    });
    for (auto* object : ordered) {
        try {
            object->AsDisposable(object->Instance)->Dispose();
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

} // namespace engine
