#pragma once

/// A scoped subscription to an Event or a signal: unsubscribes when it ends.

#include <cstdint>
#include <memory>

namespace engine {

namespace detail {
/// What a Subscription detaches from. Held weakly, so the source may die first.
class SubscriptionSource
{
public:
    virtual ~SubscriptionSource() = default;
    virtual void Remove(uint64_t id) noexcept = 0;
};
} // namespace detail

/// Move-only handle of one handler. Ends the subscription when destroyed, reset or Unsubscribe()d; safe when
/// the event or bus it came from is already gone.
class Subscription
{
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::SubscriptionSource> source, uint64_t id) : source_(std::move(source)), id_(id) {}
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept : source_(std::move(other.source_)), id_(other.id_) { other.id_ = 0; }
    Subscription& operator=(Subscription&& other) noexcept
    {
        if (this != &other) {
            Unsubscribe();
            source_ = std::move(other.source_);
            id_ = other.id_;
            other.id_ = 0;
        }
        return *this;
    }
    ~Subscription() { Unsubscribe(); }

    void Unsubscribe() noexcept
    {
        if (id_ == 0) return;
        if (auto source = source_.lock()) source->Remove(id_);
        source_.reset();
        id_ = 0;
    }

    /// True while the handler is subscribed and its source alive.
    bool Active() const { return id_ != 0 && !source_.expired(); }
    explicit operator bool() const { return Active(); }

private:
    std::weak_ptr<detail::SubscriptionSource> source_;
    uint64_t id_ = 0;
};

} // namespace engine
