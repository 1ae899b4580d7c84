#pragma once

/// The player's queue of granted, unopened reward boxes: every box is granted and opened here, counted,
/// reported, announced and saved.

#include <memory>
#include <string>
#include <vector>

#include "economy/dropstashes/DropStash.hpp"
#include "economy/shared/IEconomyAnalytics.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/signals/Subscription.hpp"
#include "persistence/store/PersistenceSignals.hpp"

namespace engine {
class Container;
}

namespace QMX::Economy {

class DropStashFactory;
class IGameStatsSystem;

/// A box joined the queue; with BringToFront it is now the front one.
struct DropStashGrantedSignal
{
    std::shared_ptr<DropStash> GrantedStash;
    bool BringToFront = false;
};

/// A box was opened and has left the queue.
struct DropStashOpenedSignal
{
    std::shared_ptr<DropStash> OpenedDropStash;
};

/// The queue was rebuilt from a save.
struct DropStashLoadedSignal
{};

/// How an analytics event is sent: as a trace or as telemetry.
enum class GameEventLevel : int32_t
{
    Trace = 1,
    Telemetry = 2,
};

/// The analytics queue's general events, with the shared context.
class IGameEventQueue
{
public:
    virtual ~IGameEventQueue() = default;
    virtual void PushEvent(const std::string& name, GameEventLevel level,
                           std::vector<AnalyticsProperty> properties) = 0;
};

class DropStashSystem final : public IDropStashQueue, public engine::IInitializable
{
public:
    /// Without statistics (a composition that does not count) the counts go to a record nobody keeps.
    DropStashSystem(engine::SignalBus& bus, DropStashFactory& factory, IGameStatsSystem* stats,
                    IGameEventQueue* analytics = nullptr);
    ~DropStashSystem() override;

    /// Front first.
    const std::vector<std::shared_ptr<DropStash>>& UnopenedDropStashes() const { return queue_; }
    /// A box already queued is warned about and skipped.
    void GrantDropStash(std::shared_ptr<DropStash> dropStash, bool bringToFront) override;
    /// Applies the box's contents, then counts, reports, dequeues and announces it; a box not queued or already
    /// opened is warned about and skipped.
    void OpenDropStash(const DropStash& dropStash);

    /// Subscribes to the save and load signals.
    void Initialize() override;
    void OnSaveSignal(const Persistence::SaveSignal& signal);
    void OnLoadSignal(const Persistence::LoadSignal& signal);

    /// The "type" of the "drop_stash" event: the built-in type or the premium id in lower snake case.
    static std::string AnalyticsType(const DropStash& dropStash);
    /// The rarity as the enumeration writes it ("Common").
    static std::string_view RarityName(Core::Rarity rarity);

private:
    void Report(const DropStash& dropStash, const char* action, GameEventLevel level);

    engine::SignalBus& bus_;
    DropStashFactory& factory_;
    std::unique_ptr<IGameStatsSystem> noStats_;
    IGameStatsSystem& stats_;
    IGameEventQueue* analytics_;
    std::vector<std::shared_ptr<DropStash>> queue_;
    /// Saved boxes this run could not rebuild: written back untouched.
    std::vector<Persistence::Box<Persistence::DropStashSaveModel>> unrestored_;
    engine::Subscription onSave_;
    engine::Subscription onLoad_;
};

/// Binds the drop stash factory and system, created when the container starts, and declares the three box
/// signals. Uses, when bound: the statistics, the analytics queue, the tutorial trigger and the premium catalog.
struct DropStashSystemInstaller
{
    static void Install(engine::Container& container);
};

} // namespace QMX::Economy
