/*
 * Parks coroutines on shared wait nodes and resumes them on the main thread. An awaiter arms its
 * node into a heap ordered by due time or into the predicate list, then ties it to the
 * cancellation token. Timer, predicate, cancellation and shutdown all compete to move the node's
 * outcome away from Pending, and only the winner resumes the handle. The heaps, the predicate list
 * and the sequence counter have no lock and must be touched on the main thread alone, while the
 * posted queue has a mutex and accepts work from other threads.
 */
#include "engine/tasks/Scheduler.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/log/Log.hpp"
#include "engine/tasks/Task.hpp"

namespace engine {

namespace {
std::atomic<MainThreadScheduler*> g_current{nullptr};
// The node whose awaiter is registering it on this thread: a completion from inside that registration must
// not resume the coroutine from within its own await_suspend.
thread_local detail::WaitNode* t_arming = nullptr;

// The standard heap algorithms keep the greatest element in front, so the comparison is reversed
// to bring out the earliest Due, then the lowest Sequence. Entries (Due 5, Sequence 1), (5, 0) and
// (3, 2) come out as (3, 2), (5, 0), (5, 1).
template <class Entry> struct Later
{
    bool operator()(const Entry& a, const Entry& b) const
    {
        if (a.Due != b.Due) return a.Due > b.Due;
        return a.Sequence > b.Sequence;
    }
};
} // namespace

namespace detail {

// Returns whether this call settled the wait; false means another outcome got there first and the
// coroutine is not touched.
bool WaitNode::Complete(int result) noexcept
{
    if (!TryClaim(result)) return false;
    // Recording is enough here: await_suspend reads the flag and returns false, which continues
    // the coroutine without suspending it. The marker is thread-local, so a completion on another
    // thread takes the Resume route even while arming is in progress.
    if (t_arming == this) {
        completedWhileArming = true;
        return true;
    }
    Resume();
    return true;
}

void WaitNode::Resume() noexcept
{
    if (scheduler && !scheduler->IsMainThread())
        scheduler->Post(handle);
    else
        handle.resume();
}

ArmingGuard::ArmingGuard(WaitNode* node) noexcept : node_(node), previous_(t_arming)
{
    t_arming = node;
}

ArmingGuard::~ArmingGuard()
{
    // Puts back the outer node instead of null, so guards can nest on one thread.
    t_arming = previous_;
}

void RegisterCancellation(const std::shared_ptr<WaitNode>& node, const CancellationToken& token)
{
    if (!token.CanBeCanceled()) return;
    // The callback holds the node weakly, so a token that lives long does not keep finished waits
    // alive.
    std::weak_ptr<WaitNode> weak = node;
    node->registration = token.Register([weak] {
        if (auto n = weak.lock()) n->Complete(WaitNode::Canceled);
    });
}

WaitAwaiter::WaitAwaiter(MainThreadScheduler& scheduler, CancellationToken token,
                         std::function<void(MainThreadScheduler&, const std::shared_ptr<WaitNode>&)> arm,
                         std::function<bool()> predicate)
    : scheduler_(scheduler), token_(std::move(token)), arm_(std::move(arm)), node_(std::make_shared<WaitNode>())
{
    node_->scheduler = &scheduler_;
    node_->predicate = std::move(predicate);
}

bool WaitAwaiter::await_ready() const noexcept
{
    // True skips suspension, so the node is never armed and await_resume finds it still Pending,
    // which it turns into a cancellation.
    return token_.IsCancellationRequested() || scheduler_.ShuttingDown();
}

bool WaitAwaiter::await_suspend(std::coroutine_handle<> handle)
{
    // Locals only: once armed, another thread may resume and finish the coroutine, freeing this awaiter.
    std::shared_ptr<WaitNode> node = node_;
    MainThreadScheduler* scheduler = &scheduler_;
    const CancellationToken token = token_;
    // The handle must be set before arming, which makes the node reachable by whatever may resume
    // it.
    node->handle = handle;
    ArmingGuard arming{node.get()};
    // The wait containers are unlocked, so another thread queues the registration for the main
    // thread. The lambda copies `arm_` because the awaiter may be gone by the time it runs.
    if (scheduler->IsMainThread())
        arm_(*scheduler, node);
    else
        scheduler->Post([arm = arm_, node, scheduler] { arm(*scheduler, node); });
    RegisterCancellation(node, token);
    return !arming.CompletedInline();
}

int WaitAwaiter::await_resume()
{
    int outcome = node_->outcome.load(std::memory_order_acquire);
    if (outcome == WaitNode::Pending) outcome = WaitNode::Canceled; // ready at once: cancelled or shutting down
    if (outcome == WaitNode::Canceled) throw OperationCanceledException();
    if (outcome == WaitNode::Faulted) std::rethrow_exception(node_->error);
    // Handing back the outcome lets the caller tell Fired from TimedOut.
    return outcome;
}

} // namespace detail

template <class Key> void MainThreadScheduler::Heap<Key>::Push(Entry<Key> entry)
{
    if (Items.size() >= PurgeAt) Purge();
    Items.push_back(std::move(entry));
    std::push_heap(Items.begin(), Items.end(), Later<Entry<Key>>{});
}

template <class Key> void MainThreadScheduler::Heap<Key>::Purge()
{
    // Cancelled or signalled waits stay until due; drop them in bulk so a stream of cancelled long timeouts
    // cannot grow the heap without bound.
    std::erase_if(Items, [](const Entry<Key>& e) { return e.Node->outcome.load() != detail::WaitNode::Pending; });
    // Erasing from the middle breaks the heap order, so it is rebuilt.
    std::make_heap(Items.begin(), Items.end(), Later<Entry<Key>>{});
    // Doubling spreads the cost of the sweep over many pushes: 50 survivors put the next purge at
    // 100 entries, while 10 survivors keep it at 64.
    PurgeAt = std::max<std::size_t>(64, Items.size() * 2);
}

template <class Key> void MainThreadScheduler::Heap<Key>::RunDue(Key now, uint64_t sequenceLimit)
{
    while (!Items.empty()) {
        const Entry<Key>& top = Items.front();
        // Entries numbered from the limit upwards were added during this Pump and stay for a later
        // one, even when already due.
        if (top.Due > now || top.Sequence >= sequenceLimit) break;
        std::pop_heap(Items.begin(), Items.end(), Later<Entry<Key>>{});
        // Taken out of the heap before resuming, because the coroutine may start another wait and
        // reallocate Items.
        Entry<Key> entry = std::move(Items.back());
        Items.pop_back();
        // A wait that was cancelled earlier fails the claim, and its entry is simply dropped.
        if (entry.Node->TryClaim(entry.Outcome)) entry.Node->handle.resume();
    }
}

MainThreadScheduler::MainThreadScheduler(IFrameClock& frameClock, IMonotonicClock& monotonicClock, ThreadPool* pool)
    : frameClock_(frameClock), monotonicClock_(monotonicClock), pool_(pool), mainThread_(std::this_thread::get_id())
{
    posted_.reserve(64);
    running_.reserve(64);
    // The first scheduler becomes current by itself, so a program cannot forget to make its one current.
    MainThreadScheduler* none = nullptr;
    g_current.compare_exchange_strong(none, this);
}

MainThreadScheduler::~MainThreadScheduler()
{
    Shutdown();
    MainThreadScheduler* self = this;
    // Clears the pointer only if it still names this scheduler; another one made current since
    // then stays.
    g_current.compare_exchange_strong(self, nullptr);
}

void MainThreadScheduler::Shutdown()
{
    // Set first, so that jobs finishing below cannot start a new pool and coroutines resumed by
    // the drain cannot park again through a WaitAwaiter.
    shuttingDown_.store(true, std::memory_order_release);
    {
        std::unique_ptr<ThreadPool> pool;
        {
            std::lock_guard lock{poolMutex_};
            // Moved out under the lock but destroyed after releasing it, since a finishing job may
            // call Pool(), which takes the same mutex. A pool passed in by the caller is not owned
            // and remains set.
            pool = std::move(ownedPool_);
            if (pool_ == pool.get()) pool_ = nullptr;
        }
        pool.reset(); // finishes its jobs; they may still post here
    }
    // Current while draining, so coroutines that wait again see a shutting-down scheduler and end.
    MainThreadScheduler* previous = g_current.exchange(this);
    CancelEverything();
    g_current.store(previous);
}

void MainThreadScheduler::CancelEverything()
{
    // Resumed coroutines may wait again; those waits end at once, so a few rounds drain everything.
    for (int round = 0; round < 100; ++round) {
        // The nodes are collected before any is resumed, because a resumed coroutine may add to
        // the very containers being walked.
        std::vector<std::shared_ptr<detail::WaitNode>> nodes;
        for (auto& e : frameWaits_.Items)
            nodes.push_back(std::move(e.Node));
        for (auto& e : realTimeWaits_.Items)
            nodes.push_back(std::move(e.Node));
        for (auto& e : scaledTimeWaits_.Items)
            nodes.push_back(std::move(e.Node));
        for (auto& n : predicateWaits_)
            nodes.push_back(std::move(n));
        frameWaits_.Items.clear();
        realTimeWaits_.Items.clear();
        scaledTimeWaits_.Items.clear();
        predicateWaits_.clear();
        bool posted;
        {
            std::lock_guard lock{postedMutex_};
            posted = !posted_.empty();
        }
        if (nodes.empty() && !posted) return;
        for (auto& node : nodes)
            if (node->TryClaim(detail::WaitNode::Canceled)) node->handle.resume();
        RunPosted();
    }
    Log::Error("Tasks kept waiting while their scheduler shut down; they are abandoned");
}

MainThreadScheduler& MainThreadScheduler::Current()
{
    MainThreadScheduler* current = g_current.load(std::memory_order_acquire);
    if (!current) throw std::logic_error("No MainThreadScheduler is current");
    return *current;
}

MainThreadScheduler* MainThreadScheduler::TryCurrent() noexcept
{
    return g_current.load(std::memory_order_acquire);
}

ThreadPool& MainThreadScheduler::Pool()
{
    // Held across the check and the creation, so two threads asking for the first time get the
    // same pool.
    std::lock_guard lock{poolMutex_};
    if (!pool_) {
        if (ShuttingDown()) throw std::logic_error("The scheduler is shutting down");
        ownedPool_ = std::make_unique<ThreadPool>();
        pool_ = ownedPool_.get();
    }
    return *pool_;
}

void MainThreadScheduler::Post(std::coroutine_handle<> handle)
{
    std::lock_guard lock{postedMutex_};
    posted_.emplace_back(handle);
}

void MainThreadScheduler::Post(std::function<void()> work)
{
    std::lock_guard lock{postedMutex_};
    posted_.emplace_back(std::move(work));
}

std::size_t MainThreadScheduler::PendingWaits() const
{
    // Settled nodes can remain stored, so entries are counted by outcome and not by container
    // size. A wait whose registration is still in the posted queue is not included.
    auto live = [](const auto& items) {
        return static_cast<std::size_t>(std::count_if(items.begin(), items.end(), [](const auto& e) {
            return e.Node->outcome.load() == detail::WaitNode::Pending;
        }));
    };
    std::size_t predicates = 0;
    for (const auto& n : predicateWaits_)
        predicates += n->outcome.load() == detail::WaitNode::Pending ? 1 : 0;
    return live(frameWaits_.Items) + live(realTimeWaits_.Items) + live(scaledTimeWaits_.Items) + predicates;
}

std::size_t MainThreadScheduler::StoredWaits() const
{
    return frameWaits_.Items.size() + realTimeWaits_.Items.size() + scaledTimeWaits_.Items.size() +
           predicateWaits_.size();
}

void MainThreadScheduler::AddRealTimeWait(int64_t dueMs, std::shared_ptr<detail::WaitNode> node, int outcome)
{
    // One counter numbers the entries of all three heaps, which lets Pump use a single limit for
    // them. The caller picks the outcome, so the same heap serves plain delays and timeouts.
    realTimeWaits_.Push({dueMs, nextSequence_++, outcome, std::move(node)});
}

void MainThreadScheduler::AddScaledTimeWait(double dueTime, std::shared_ptr<detail::WaitNode> node)
{
    scaledTimeWaits_.Push({dueTime, nextSequence_++, detail::WaitNode::Fired, std::move(node)});
}

void MainThreadScheduler::AddFrameWait(int64_t dueFrame, std::shared_ptr<detail::WaitNode> node)
{
    frameWaits_.Push({dueFrame, nextSequence_++, detail::WaitNode::Fired, std::move(node)});
}

void MainThreadScheduler::AddPredicateWait(std::shared_ptr<detail::WaitNode> node)
{
    predicateWaits_.push_back(std::move(node));
}

void MainThreadScheduler::RunPosted()
{
    {
        std::lock_guard lock{postedMutex_};
        if (posted_.empty()) return;
        // Swapping releases the lock before anything runs, so items may call Post themselves; what
        // they add lands in `posted_` and waits for the next call. Both vectors keep their
        // capacity.
        running_.swap(posted_);
    }
    for (auto& item : running_) {
        if (auto* handle = std::get_if<std::coroutine_handle<>>(&item)) {
            handle->resume();
        } else {
            try {
                std::get<std::function<void()>>(item)();
            } catch (...) {
                // Caught per item, so one throwing job does not discard the rest of the batch.
                ReportUnobservedException(std::current_exception());
            }
        }
    }
    running_.clear();
}

void MainThreadScheduler::RunPredicates()
{
    // Predicates added while this loop runs lie beyond the count and are first tested in a later
    // call.
    const std::size_t count = predicateWaits_.size();
    bool finished = false;
    for (std::size_t i = 0; i < count; ++i) {
        // An index and a copied pointer stay valid when a resumed coroutine appends to the vector
        // and reallocates it.
        std::shared_ptr<detail::WaitNode> node = predicateWaits_[i];
        if (node->outcome.load(std::memory_order_acquire) != detail::WaitNode::Pending) {
            finished = true;
            continue;
        }
        bool holds = false;
        try {
            holds = node->predicate();
        } catch (...) {
            // Stored before the resume, because await_resume rethrows it.
            node->error = std::current_exception();
            if (node->TryClaim(detail::WaitNode::Faulted)) node->handle.resume();
            finished = true;
            continue;
        }
        if (holds && node->TryClaim(detail::WaitNode::Fired)) {
            node->handle.resume();
            finished = true;
        }
    }
    if (finished)
        std::erase_if(predicateWaits_, [](const auto& n) { return n->outcome.load() != detail::WaitNode::Pending; });
}

void MainThreadScheduler::Pump()
{
    if (!IsMainThread()) throw std::logic_error("MainThreadScheduler::Pump called off the main thread");
    // Read before anything runs. With the counter at 7, waits 0 to 6 may fire in this Pump, while
    // one registered by posted work or a resumed coroutine gets 7 or more and is held back.
    const uint64_t limit = nextSequence_;
    RunPosted();
    frameWaits_.RunDue(frameClock_.FrameCount(), limit);
    realTimeWaits_.RunDue(monotonicClock_.NowMs(), limit);
    scaledTimeWaits_.RunDue(frameClock_.Time(), limit);
    if (!predicateWaits_.empty()) RunPredicates();
}

SchedulerScope::SchedulerScope(MainThreadScheduler& scheduler) : previous_(g_current.exchange(&scheduler)) {}

// Writes the saved pointer back unconditionally, so nested scopes must end in reverse order of
// their creation.
SchedulerScope::~SchedulerScope()
{
    g_current.store(previous_);
}

} // namespace engine
