#pragma once

/// One delivery path of the analytics queue: fans each item out to its sinks and lets each sink process what
/// it holds on a flush. Items that arrive before any sink wait in an early queue.

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/log/Log.hpp"
#include "engine/tasks/Cancellation.hpp"
#include "engine/tasks/Task.hpp"

namespace QMX::Online {

template <class T> class IEventSink
{
public:
    virtual ~IEventSink() = default;
    /// Sends or hands on what the sink holds; main thread.
    virtual engine::Task<> ProcessEvents(bool isQuitting) = 0;
    /// Accepts one item; any thread.
    virtual void WriteEvent(const T& item) = 0;
    virtual void DiscardAllPending() = 0;
};

template <class T> class EventDemux
{
public:
    void AddSink(std::shared_ptr<IEventSink<T>> sink)
    {
        std::lock_guard lock(mutex_);
        sinks_.push_back(std::move(sink));
    }

    /// The sinks go (their session ended); what comes next waits in the early queue for the next sinks.
    void RemoveSinks()
    {
        std::lock_guard lock(mutex_);
        sinks_.clear();
        if (!earlyQueue_) earlyQueue_.emplace();
    }

    /// Any thread.
    void WriteEvent(const T& item)
    {
        std::vector<std::shared_ptr<IEventSink<T>>> sinks;
        {
            std::lock_guard lock(mutex_);
            if (sinks_.empty()) {
                if (earlyQueue_) earlyQueue_->push_back(item);
                return;
            }
            sinks = sinks_;
        }
        for (auto& sink : sinks)
            sink->WriteEvent(item);
    }

    /// One flush: the early queue goes to the sinks (once, oldest first), then each sink processes. A failure
    /// is logged and empties every sink, and the flush ends normally.
    engine::Task<> ProcessQueue(bool isQuitting)
    {
        std::vector<std::shared_ptr<IEventSink<T>>> sinks;
        std::optional<std::deque<T>> early;
        {
            std::lock_guard lock(mutex_);
            sinks = sinks_;
            // Without sinks the early queue waits for them: what was pushed before start-up (the crash event)
            // is not thrown away by a flush that came too soon.
            if (!sinks.empty()) early.swap(earlyQueue_);
        }
        bool failed = false;
        try {
            if (early)
                for (auto& item : *early)
                    for (auto& sink : sinks)
                        sink->WriteEvent(item);
            for (auto& sink : sinks)
                co_await sink->ProcessEvents(isQuitting);
        } catch (const engine::OperationCanceledException&) {
            throw; // the run is ending: what is queued stays, and nothing failed
        } catch (const std::exception& e) {
            engine::Log::Error(e, "Failed to process event queue. Will discard current queue and attempt to continue.");
            failed = true;
        }
        if (failed)
            for (auto& sink : sinks)
                sink->DiscardAllPending();
    }

    /// Items waiting for the first sink; absent once they went to the sinks.
    std::optional<std::size_t> EarlyQueueSize() const
    {
        std::lock_guard lock(mutex_);
        if (!earlyQueue_) return std::nullopt;
        return earlyQueue_->size();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<IEventSink<T>>> sinks_;
    std::optional<std::deque<T>> earlyQueue_{std::in_place};
};

} // namespace QMX::Online
