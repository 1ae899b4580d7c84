#pragma once

/// An event source that holds its subscribers weakly: a subscription does not keep its object alive, and
/// the handler of an object that has gone is dropped at the next raise.

#include <array>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace QMX::Core {

template <class TEventArgs> class WeakEventSource
{
public:
    using Sender = const void*;

    /// One handler: a target object held weakly (none for a free function) and a method.
    class Handler
    {
    public:
        template <class T>
        static Handler Of(const std::shared_ptr<T>& target, void (T::*method)(Sender, const TEventArgs&))
        {
            static_assert(sizeof(method) <= sizeof(MethodKey), "member pointer too large");
            Handler h;
            h.target_ = target;
            h.hasTarget_ = true;
            h.type_ = std::type_index(typeid(T));
            std::memcpy(h.method_.data(), &method, sizeof(method));
            h.invoke_ = [method](const std::shared_ptr<void>& t, Sender sender, const TEventArgs& e) {
                (static_cast<T*>(t.get())->*method)(sender, e);
            };
            return h;
        }

        static Handler Of(void (*function)(Sender, const TEventArgs&))
        {
            Handler h;
            h.type_ = std::type_index(typeid(void));
            std::memcpy(h.method_.data(), &function, sizeof(function));
            h.invoke_ = [function](const std::shared_ptr<void>&, Sender sender, const TEventArgs& e) {
                function(sender, e);
            };
            return h;
        }

    private:
        friend class WeakEventSource;
        using MethodKey = std::array<unsigned char, 2 * sizeof(void*)>;

        bool SameMethod(const Handler& other) const { return type_ == other.type_ && method_ == other.method_; }
        /// The handler's target is the very object the registration still points to (or both have none).
        bool Matches(const Handler& handler) const
        {
            if (!SameMethod(handler) || hasTarget_ != handler.hasTarget_) return false;
            if (!hasTarget_) return true;
            const auto mine = target_.lock();
            return mine && mine == handler.target_.lock();
        }
        bool SameRegistration(const Handler& other) const
        {
            return SameMethod(other) && hasTarget_ == other.hasTarget_ && !target_.owner_before(other.target_) &&
                   !other.target_.owner_before(target_);
        }

        std::weak_ptr<void> target_;
        bool hasTarget_ = false;
        std::type_index type_ = std::type_index(typeid(void));
        MethodKey method_{};
        std::function<void(const std::shared_ptr<void>&, Sender, const TEventArgs&)> invoke_;
    };

    void Subscribe(const Handler& handler) { Subscribe({handler}); }

    /// A combined handler: one registration per single handler, in its order.
    void Subscribe(std::initializer_list<Handler> handlers)
    {
        std::vector<Handler> made(handlers.begin(), handlers.end());
        std::lock_guard lock(mutex_);
        handlers_.insert(handlers_.end(), made.begin(), made.end());
    }

    /// Removes the first registration of the handler; one call removes at most one.
    void Unsubscribe(const Handler& handler)
    {
        std::lock_guard lock(mutex_);
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
            if (it->Matches(handler)) {
                handlers_.erase(it);
                return;
            }
    }

    /// A combined handler is matched by its last single handler.
    void Unsubscribe(std::initializer_list<Handler> handlers)
    {
        if (handlers.size() != 0) Unsubscribe(*(handlers.end() - 1));
    }

    /// Calls the live handlers in subscription order and drops the dead ones. Handlers may subscribe or
    /// unsubscribe during the raise; that does not change the walk under way.
    void Raise(Sender sender, const TEventArgs& e)
    {
        std::lock_guard lock(mutex_);
        const std::vector<Handler> copy = handlers_;
        for (const Handler& h : copy) {
            std::shared_ptr<void> target;
            if (h.hasTarget_) {
                target = h.target_.lock();
                if (!target) {
                    RemoveRegistration(h);
                    continue;
                }
            }
            h.invoke_(target, sender, e);
        }
    }

    size_t RegistrationCount() const
    {
        std::lock_guard lock(mutex_);
        return handlers_.size();
    }

private:
    void RemoveRegistration(const Handler& h)
    {
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
            if (it->SameRegistration(h)) {
                handlers_.erase(it);
                return;
            }
    }

    mutable std::recursive_mutex mutex_;
    std::vector<Handler> handlers_;
};

} // namespace QMX::Core
