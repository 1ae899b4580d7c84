#pragma once

/// A plain multicast event of one object, e.g. `Event<int> AmountChanged;`.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/signals/Subscription.hpp"

namespace engine {

/// Handlers run in subscription order. While Invoke runs (also re-entrantly): a handler subscribed during it is
/// first called by the next Invoke; a handler unsubscribed during it is not called again, not even later in the
/// same Invoke. An exception from a handler stops that Invoke and propagates. Main thread only.
template <class... Args> class Event
{
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;
    ~Event()
    {
        if (state_) state_->Clear();
    }

    [[nodiscard]] Subscription Subscribe(Handler handler)
    {
        if (!state_) state_ = std::make_shared<State>();
        const uint64_t id = state_->Add(std::move(handler));
        return Subscription{std::weak_ptr<detail::SubscriptionSource>(state_), id};
    }

    void Invoke(Args... args) const
    {
        if (!state_) return;
        // Keeps the handler list alive even if a handler destroys this event.
        std::shared_ptr<State> state = state_;
        state->Invoke(args...);
    }

    std::size_t SubscriberCount() const { return state_ ? state_->Count() : 0; }
    /// Drops every handler; their Subscriptions become inactive.
    void Clear()
    {
        if (state_) state_->Clear();
        state_.reset();
    }

private:
    class State final : public detail::SubscriptionSource
    {
    public:
        uint64_t Add(Handler handler)
        {
            slots_.push_back(Slot{nextId_, std::make_shared<Handler>(std::move(handler))});
            ++live_;
            return nextId_++;
        }

        void Remove(uint64_t id) noexcept override
        {
            // Slots stay in id order (appended with rising ids, compaction keeps order).
            auto it = std::lower_bound(slots_.begin(), slots_.end(), id,
                                       [](const Slot& slot, uint64_t key) { return slot.Id < key; });
            if (it == slots_.end() || it->Id != id || !it->Fn) return;
            it->Fn = nullptr;
            --live_;
            // Compacting only once the dead outnumber the live keeps mass unsubscribes linear overall.
            if (slots_.size() - live_ > live_) Compact();
        }

        void Clear() noexcept
        {
            for (auto& slot : slots_)
                slot.Fn = nullptr;
            live_ = 0;
            Compact();
        }

        std::size_t Count() const { return live_; }

        void Invoke(Args&... args)
        {
            struct Depth
            {
                State& s;
                explicit Depth(State& st) : s(st) { ++s.depth_; }
                ~Depth()
                {
                    --s.depth_;
                    if (s.slots_.size() - s.live_ > s.live_) s.Compact();
                }
            } depth{*this};
            // Handlers added during this call sit past `end` and wait for the next Invoke.
            const std::size_t end = slots_.size();
            for (std::size_t i = 0; i < end; ++i) {
                if (!slots_[i].Fn) continue;
                // Shared, so a handler that unsubscribes itself is not destroyed while it runs.
                std::shared_ptr<Handler> fn = slots_[i].Fn;
                (*fn)(args...);
            }
        }

    private:
        struct Slot
        {
            uint64_t Id;
            std::shared_ptr<Handler> Fn;
        };

        void Compact() noexcept
        {
            if (depth_ > 0) return;
            std::erase_if(slots_, [](const Slot& s) { return !s.Fn; });
        }

        std::vector<Slot> slots_;
        uint64_t nextId_ = 1;
        std::size_t live_ = 0;
        int depth_ = 0;
    };

    std::shared_ptr<State> state_;
};

} // namespace engine
