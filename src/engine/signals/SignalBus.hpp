#pragma once

/// The synchronous signal bus: signals are small structs, declared once, fired with their data and handled
/// inside Fire in subscription order.

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/di/TypeName.hpp"
#include "engine/signals/Event.hpp"
#include "engine/signals/Subscription.hpp"

namespace engine {

/// Declaring twice, subscribing to or firing an undeclared signal.
class SignalException : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

/// Fire follows Event's rules for handlers added or removed during a fire, and may be called re-entrantly.
/// Firing a declared signal nobody listens to logs a warning unless it was declared optional-subscriber.
/// Main thread only.
class SignalBus
{
public:
    SignalBus() = default;
    SignalBus(const SignalBus&) = delete;
    SignalBus& operator=(const SignalBus&) = delete;

    template <class S> void Declare(bool optionalSubscriber = false)
    {
        const std::size_t id = TypeId<S>();
        if (id >= entries_.size()) entries_.resize(id + 1);
        if (entries_[id]) throw SignalException("Signal '" + TypeName<S>() + "' is already declared");
        auto entry = std::make_unique<Entry<S>>();
        entry->Name = TypeName<S>();
        entry->OptionalSubscriber = optionalSubscriber;
        entries_[id] = std::move(entry);
    }

    template <class S> bool IsDeclared() const { return Find<S>() != nullptr; }

    template <class S> [[nodiscard]] Subscription Subscribe(std::function<void(const S&)> handler)
    {
        (void)used_<S>;
        Entry<S>* entry = Find<S>();
        if (!entry) throw SignalException("Subscribed to undeclared signal '" + TypeName<S>() + "'");
        return entry->Handlers.Subscribe(std::move(handler));
    }

    /// Throws SignalException when S was never declared.
    template <class S> void Fire(const S& signal)
    {
        (void)used_<S>;
        Entry<S>* entry = Find<S>();
        if (!entry) throw SignalException("Fired undeclared signal '" + TypeName<S>() + "'");
        FireEntry(*entry, signal);
    }

    /// Like Fire, but an undeclared signal is skipped; returns whether it was declared.
    template <class S> bool TryFire(const S& signal)
    {
        Entry<S>* entry = Find<S>();
        if (!entry) return false;
        FireEntry(*entry, signal);
        return true;
    }

    /// The signals that code linked into this program fires with Fire or subscribes to, wherever it runs, and
    /// that are not declared on this bus: each would throw at its first use. A composition asks once it has
    /// declared everything, so that a missing declaration stops the start instead of a later frame.
    std::vector<std::string> UndeclaredSignals() const;

    template <class S> std::size_t SubscriberCount() const
    {
        const Entry<S>* entry = Find<S>();
        return entry ? entry->Handlers.SubscriberCount() : 0;
    }

private:
    struct EntryBase
    {
        virtual ~EntryBase() = default;
        std::string Name;
        bool OptionalSubscriber = false;
    };
    template <class S> struct Entry final : EntryBase
    {
        Event<const S&> Handlers;
    };

    static std::size_t NextTypeId();

    struct UsedSignal
    {
        std::size_t (*Id)();
        std::string (*Name)();
    };
    static std::vector<UsedSignal>& UsedSignals();
    static bool RegisterUse(std::size_t (*id)(), std::string (*name)());

    template <class S> static std::size_t TypeId()
    {
        static const std::size_t id = NextTypeId();
        return id;
    }
    // Made before main for every signal type some Fire or Subscribe is compiled for.
    template <class S> static inline bool used_ = RegisterUse(&TypeId<S>, &TypeName<S>);

    template <class S> Entry<S>* Find() const
    {
        const std::size_t id = TypeId<S>();
        return id < entries_.size() ? static_cast<Entry<S>*>(entries_[id].get()) : nullptr;
    }

    template <class S> static void FireEntry(Entry<S>& entry, const S& signal)
    {
        if (entry.Handlers.SubscriberCount() == 0) {
            if (!entry.OptionalSubscriber) WarnNoSubscribers(entry.Name);
            return;
        }
        entry.Handlers.Invoke(signal);
    }

    static void WarnNoSubscribers(const std::string& signalName);

    std::vector<std::unique_ptr<EntryBase>> entries_;
};

} // namespace engine
