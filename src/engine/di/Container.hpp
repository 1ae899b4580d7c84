#pragma once

/// The dependency container: bindings of interfaces to singletons, instances and factories, parent/child
/// contexts (project → scene), and the ordered lifecycle of what it holds.

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/di/Lifecycle.hpp"
#include "engine/di/TypeName.hpp"

namespace engine {

class Container;
/// What a factory resolves its constructor arguments from: the container the binding lives in.
using Resolver = Container;

/// A type that cannot be resolved: unbound, no factory, or a cycle between singletons.
class ResolveException : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// A binding that cannot be made: bound twice, two factories for one singleton, binding after Initialize.
class BindingException : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

namespace detail {
struct BoundObject;
}

/// Settings of one bound object (shared by every interface that object is bound under).
class Binding
{
public:
    /// Created by Container::Initialize even if nobody asks for it. Initializables and tickables always are.
    Binding& NonLazy();
    Binding& InitOrder(int order);
    Binding& TickOrder(int order);
    /// Defaults to the InitOrder.
    Binding& DisposeOrder(int order);

private:
    friend class Container;
    friend struct detail::BoundObject;
    explicit Binding(detail::BoundObject& object) : object_(&object) {}
    detail::BoundObject* object_;
};

namespace detail {
struct BoundObject
{
    explicit BoundObject(std::string name) : Name(std::move(name)), Settings(*this) {}

    enum class State
    {
        Unresolved,
        Creating,
        Created,
    };

    std::string Name;        // of the implementation type
    std::string InstalledBy; // the installer that bound it, when one was named
    Binding Settings;
    std::function<void*(Container&)> Factory; // returns an Impl*, owned when Owned
    void (*Delete)(void*) = nullptr;
    IInitializable* (*AsInitializable)(void*) = nullptr;
    ITickable* (*AsTickable)(void*) = nullptr;
    IDisposable* (*AsDisposable)(void*) = nullptr;
    void* Instance = nullptr;
    State Status = State::Unresolved;
    bool Owned = true;
    bool FactoryGiven = false;
    bool NonLazy = false;
    int InitOrder = 0;
    int TickOrder = 0;
    int DisposeOrder = 0;
    bool DisposeOrderSet = false;
    uint64_t BindSequence = 0;
    uint64_t CreateSequence = 0;
};
} // namespace detail

/// Holds services and hands them out by type. Constructor injection is explicit: each binding gives a factory
/// that resolves what the constructor takes. A child resolves from its parent what it does not bind itself;
/// a child must not outlive its parent (a dying parent disposes and detaches its children). Main thread only.
class Container
{
public:
    explicit Container(Container* parent = nullptr);
    ~Container();
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    std::unique_ptr<Container> CreateChild();
    Container* Parent() const { return parent_; }

    /// Binds I to a singleton of Impl, created by the factory on first Get (or at Initialize when NonLazy or a
    /// lifecycle type). Every BindSingle with the same Impl in this container shares one object: give the
    /// factory once (later calls may pass none). Without any factory Impl is default-constructed.
    template <class I, class Impl = I>
    Binding& BindSingle(std::type_identity_t<std::function<std::unique_ptr<Impl>(Resolver&)>> factory = {})
    {
        static_assert(std::is_base_of_v<I, Impl>, "Impl must derive from I");
        CheckCanBind(typeid(I), TypeName<I>());
        detail::BoundObject& object = SingleFor<Impl>();
        if (factory) {
            if (object.FactoryGiven)
                throw BindingException("Singleton '" + object.Name + "' is bound with two factories");
            object.Factory = [f = std::move(factory), name = object.Name](Container& c) -> void* {
                std::unique_ptr<Impl> made = f(c);
                if (!made) throw ResolveException("The factory of '" + name + "' returned null");
                return made.release();
            };
            object.FactoryGiven = true;
        }
        AddSlot(typeid(I), object, &Cast<I, Impl>);
        return object.Settings;
    }

    /// Binds T to an object the caller owns and keeps alive longer than the container. It takes part in the
    /// lifecycle as far as T itself is IInitializable, ITickable or IDisposable.
    template <class T> Binding& BindInstance(T& instance)
    {
        CheckCanBind(typeid(T), TypeName<T>());
        auto object = std::make_unique<detail::BoundObject>(TypeName<T>());
        object->Owned = false;
        object->Instance = static_cast<void*>(&instance);
        object->Status = detail::BoundObject::State::Created;
        object->CreateSequence = ++sequence_;
        object->InstalledBy = installer_;
        SetLifecycle<T>(*object);
        detail::BoundObject& ref = *object;
        AddObject(std::move(object));
        AddSlot(typeid(T), ref, &Cast<T, T>);
        return ref.Settings;
    }

    /// Binds a factory for Create<T>(): every call makes a new object the caller owns.
    template <class T> void BindFactory(std::type_identity_t<std::function<std::unique_ptr<T>(Resolver&)>> factory)
    {
        if (!factory) throw BindingException("Empty factory for '" + TypeName<T>() + "'");
        CheckCanBind(typeid(T), TypeName<T>(), /*factory=*/true);
        factories_.emplace(std::type_index(typeid(T)),
                           std::make_shared<std::function<std::unique_ptr<T>(Resolver&)>>(std::move(factory)));
    }

    /// The object bound to T here or in a parent. Throws ResolveException naming T when unbound, and who asked:
    /// the binding being created and the installer that bound it, or the installer running.
    template <class T> T& Get()
    {
        if (T* found = TryGet<T>()) return *found;
        throw ResolveException(UnboundMessage("No binding for type '" + TypeName<T>() + "'"));
    }

    /// Null when T is bound nowhere; a failing factory or a cycle still throws.
    template <class T> T* TryGet() { return static_cast<T*>(Resolve(typeid(T))); }
    /// The instance when it has been made already; never makes one (for shutting down what was used).
    template <class T> T* TryGetCreated() { return static_cast<T*>(ResolveCreated(typeid(T))); }

    template <class T> bool IsBound() const
    {
        for (const Container* c = this; c; c = c->parent_)
            if (c->slots_.contains(typeid(T))) return true;
        return false;
    }

    /// A new T from the factory bound here or in a parent.
    template <class T> std::unique_ptr<T> Create()
    {
        for (Container* c = this; c; c = c->parent_) {
            auto it = c->factories_.find(typeid(T));
            if (it != c->factories_.end()) {
                auto& factory = *static_cast<std::function<std::unique_ptr<T>(Resolver&)>*>(it->second.get());
                return factory(*c);
            }
        }
        throw ResolveException(UnboundMessage("No factory for type '" + TypeName<T>() + "'"));
    }

    /// Names the installer that binds and resolves from here until it goes, so that a missing binding's error
    /// names who asked for it. Scopes nest; the innermost names.
    class InstallerScope
    {
    public:
        InstallerScope(Container& container, std::string name);
        ~InstallerScope();
        InstallerScope(const InstallerScope&) = delete;
        InstallerScope& operator=(const InstallerScope&) = delete;

    private:
        Container& container_;
        std::string previous_;
    };

    /// Runs an installer: a callable taking Container&, or an object with Install(Container&).
    template <class Installer> void Install(Installer&& installer)
    {
        if constexpr (std::is_invocable_v<Installer&, Container&>)
            installer(*this);
        else
            installer.Install(*this);
    }
    template <class Installer> void Install()
    {
        Installer installer{};
        installer.Install(*this);
    }

    /// Creates the non-lazy and lifecycle singletons, then calls IInitializable::Initialize in order. Once.
    void Initialize();
    /// ITickable::Tick in order. Children are ticked by whoever owns them.
    void Tick();
    /// Disposes the children, then IDisposable::Dispose in order. Once; also run by the destructor. Every
    /// disposable is called even when one throws; the first exception is rethrown at the end.
    void Dispose();

    bool Initialized() const { return initialized_; }

    /// The implementation type names of what this container ticks, in tick order (after Initialize).
    std::vector<std::string> TickOrderNames() const;
    /// The implementation type names of what this container initialised, in the order it did.
    const std::vector<std::string>& InitOrderNames() const { return initOrderNames_; }
    bool Disposed() const { return disposed_; }

private:
    struct Slot
    {
        detail::BoundObject* Object;
        void* (*Cast)(void*);
    };

    template <class I, class Impl> static void* Cast(void* impl)
    {
        return static_cast<void*>(static_cast<I*>(static_cast<Impl*>(impl)));
    }

    template <class T> static void SetLifecycle(detail::BoundObject& object)
    {
        if constexpr (std::is_base_of_v<IInitializable, T>)
            object.AsInitializable = [](void* p) -> IInitializable* { return static_cast<T*>(p); };
        if constexpr (std::is_base_of_v<ITickable, T>)
            object.AsTickable = [](void* p) -> ITickable* { return static_cast<T*>(p); };
        if constexpr (std::is_base_of_v<IDisposable, T>)
            object.AsDisposable = [](void* p) -> IDisposable* { return static_cast<T*>(p); };
    }

    template <class Impl> detail::BoundObject& SingleFor()
    {
        auto it = singles_.find(typeid(Impl));
        if (it != singles_.end()) return *it->second;
        auto object = std::make_unique<detail::BoundObject>(TypeName<Impl>());
        object->InstalledBy = installer_;
        object->Delete = [](void* p) { delete static_cast<Impl*>(p); };
        if constexpr (std::is_default_constructible_v<Impl>)
            object->Factory = [](Container&) -> void* { return new Impl(); };
        SetLifecycle<Impl>(*object);
        detail::BoundObject& ref = *object;
        singles_.emplace(std::type_index(typeid(Impl)), &ref);
        AddObject(std::move(object));
        return ref;
    }

    void CheckCanBind(const std::type_info& type, const std::string& name, bool factory = false) const;
    void AddObject(std::unique_ptr<detail::BoundObject> object);
    void AddSlot(const std::type_info& type, detail::BoundObject& object, void* (*cast)(void*));
    void* Resolve(const std::type_info& type);
    void* ResolveCreated(const std::type_info& type);
    void* Materialize(detail::BoundObject& object);
    std::string UnboundMessage(std::string message) const;
    void DetachChild(Container* child);

    Container* parent_;
    std::vector<Container*> children_;
    std::vector<std::unique_ptr<detail::BoundObject>> objects_; // in binding order
    std::unordered_map<std::type_index, Slot> slots_;
    std::unordered_map<std::type_index, detail::BoundObject*> singles_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> factories_;
    std::vector<ITickable*> tickables_;
    std::vector<const detail::BoundObject*> tickOrder_;
    std::vector<std::string> initOrderNames_;
    std::vector<const detail::BoundObject*> resolving_; // the chain being created, for cycle errors
    std::string installer_;                             // the innermost InstallerScope's name
    uint64_t sequence_ = 0;
    bool initialized_ = false;
    bool disposed_ = false;
};

} // namespace engine
