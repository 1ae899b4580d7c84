/*
 * Keeps the queue of granted boxes in step with statistics, analytics, signals and the save. A box
 * enters through a grant or a load, and leaves when it is opened or when a load replaces the
 * queue. The save and load handlers are subscribed by Initialize, not by the constructor. Saved
 * records the factory cannot rebuild wait beside the queue and go into the next save. The factory
 * and the system need each other, so the installer gives the factory a queue lookup instead of the
 * queue itself.
 */
#include "economy/dropstashes/DropStashSystem.hpp"

#include <algorithm>
#include <set>

#include "core/contracts/Tutorial.hpp"
#include "economy/dropstashes/DropStashFactory.hpp"
#include "economy/shared/EnumNames.hpp"
#include "economy/stats/GameStatsSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/Log.hpp"
#include "persistence/records/LoadRepairs.hpp"

namespace QMX::Economy {

namespace {
const engine::Logger kLog{"DropStashes"};
}

// `noStats_` is declared before `stats_`, so the fallback already exists when the reference binds
// to it. That member order must stay.
DropStashSystem::DropStashSystem(engine::SignalBus& bus, DropStashFactory& factory, IGameStatsSystem* stats,
                                 IGameEventQueue* analytics)
    : bus_(bus), factory_(factory), noStats_(stats ? nullptr : std::make_unique<VoidGameStatsSystem>()),
      stats_(stats ? *stats : *noStats_), analytics_(analytics)
{}

// Defined here because the header only forward-declares IGameStatsSystem, and the unique_ptr needs
// the complete type to delete it.
DropStashSystem::~DropStashSystem() = default;

void DropStashSystem::Initialize()
{
    onSave_ = bus_.Subscribe<Persistence::SaveSignal>([this](const Persistence::SaveSignal& s) { OnSaveSignal(s); });
    onLoad_ = bus_.Subscribe<Persistence::LoadSignal>([this](const Persistence::LoadSignal& s) { OnLoadSignal(s); });
}

std::string_view DropStashSystem::RarityName(Core::Rarity rarity)
{
    switch (rarity) {
    case Core::Rarity::Common:
        return "Common";
    case Core::Rarity::Rare:
        return "Rare";
    case Core::Rarity::Epic:
        return "Epic";
    case Core::Rarity::Bonus:
        return "Bonus";
    }
    // Reached by a value that matches none of the cases above.
    return "Common";
}

std::string DropStashSystem::AnalyticsType(const DropStash& dropStash)
{
    if (auto* hardcoded = dynamic_cast<const HardcodedDropStashData*>(dropStash.Data().get()))
        return LowerSnakeCase(DropStashKinds::TypeName(hardcoded->DropStashType()));
    if (auto* premium = dynamic_cast<const PremiumDropStashData*>(dropStash.Data().get()))
        return LowerSnakeCase(premium->StashDefinition().Id);
    // Null data ends here too, since dynamic_cast of a null pointer yields null.
    return "unknown";
}

void DropStashSystem::Report(const DropStash& dropStash, const char* action, GameEventLevel level)
{
    if (!analytics_) return;
    analytics_->PushEvent("drop_stash", level,
                          {{"action", std::string(action)},
                           {"rarity", std::string(RarityName(dropStash.Rarity()))},
                           {"type", AnalyticsType(dropStash)}});
}

void DropStashSystem::GrantDropStash(std::shared_ptr<DropStash> dropStash, bool bringToFront)
{
    if (!dropStash) return;
    // Compares pointers, not ids: only the very same object counts as a duplicate.
    if (std::find(queue_.begin(), queue_.end(), dropStash) != queue_.end()) {
        kLog.Warning("Tried to grant the same DropStash twice. Skipping.");
        return;
    }
    Report(*dropStash, "grant", GameEventLevel::Trace);
    stats_.Global().DropStashes->BoxesReceived += 1;
    // With A, B queued, granting C gives C, A, B when brought to the front and A, B, C otherwise.
    if (bringToFront)
        queue_.insert(queue_.begin(), dropStash);
    else
        queue_.push_back(dropStash);
    // Fired after the insertion, so listeners already find the box in the queue.
    bus_.Fire(DropStashGrantedSignal{dropStash, bringToFront});
}

void DropStashSystem::OpenDropStash(const DropStash& dropStash)
{
    // Matched by address: an equal copy of a queued box is not found.
    auto it = std::find_if(queue_.begin(), queue_.end(), [&](const auto& s) { return s.get() == &dropStash; });
    if (it == queue_.end()) {
        kLog.Warning("Tried to open a drop stash that was not granted in the drop stash system. Skipping.");
        return;
    }
    if (dropStash.IsOpened()) {
        kLog.Warning("Tried to open a DropStash that was already opened. Skipping.");
        return;
    }
    std::shared_ptr<DropStash> opened = *it; // alive through the signals
    // Runs before any count or report: if it throws, the box is still queued and nothing was
    // recorded.
    opened->OpenStash();
    Report(*opened, "open", GameEventLevel::Telemetry);
    stats_.Global().DropStashes->BoxesOpened += 1;
    // Looked up again because a grant made while the box opens would insert into `queue_` and
    // invalidate `it`.
    queue_.erase(std::find(queue_.begin(), queue_.end(), opened));
    // Listeners see a queue the box has already left, and the tutorial trigger follows only after
    // them.
    bus_.Fire(DropStashOpenedSignal{opened});
    bus_.Fire(Core::FireTutorialTriggerSignal{Core::TutorialTrigger::DropStashRewardsGranted});
}

void DropStashSystem::OnSaveSignal(const Persistence::SaveSignal& signal)
{
    Persistence::SaveModel* model = signal.Model();
    if (!model) return;
    auto& save = model->DropStashSystemSaveModel.Emplace();
    // The list is created even when there is nothing to store, so an empty queue is saved as an
    // empty list.
    save.DropStashes.emplace();
    // Written front first; loading appends in the same order, which restores the queue's order.
    for (const auto& stash : queue_)
        save.DropStashes->push_back(Persistence::Box<Persistence::DropStashSaveModel>(stash->GetSave()));
    // These follow the live boxes, so their old place is lost: from A, B, C with B not restorable,
    // the next save holds A, C, B.
    for (const auto& kept : unrestored_)
        save.DropStashes->push_back(kept);
}

void DropStashSystem::OnLoadSignal(const Persistence::LoadSignal& signal)
{
    Persistence::SaveModel* model = signal.Model();
    if (!model) return;
    // Cleared before the save is looked at, so a model without box data leaves an empty queue. A
    // null model has returned above and changes nothing.
    queue_.clear();
    unrestored_.clear();
    // Ids seen in this load. For "a", "b", "a" the third insert fails and that record is dropped.
    // An id is noted before its box is rebuilt, so a copy of a failed record is dropped as well.
    // Records with no id or an empty one are not compared.
    std::set<std::string> ids;
    if (model->DropStashSystemSaveModel && model->DropStashSystemSaveModel->DropStashes)
        for (const auto& saved : *model->DropStashSystemSaveModel->DropStashes) {
            if (!saved) continue;
            // Every box is granted under an id of its own: a second record of one id is a copy, not a second box.
            if (saved->Id && !saved->Id->empty() && !ids.insert(*saved->Id).second) {
                Persistence::LoadRepairs::Note("reward box " + *saved->Id + " was saved twice; the copy was dropped");
                continue;
            }
            // One box that cannot be rebuilt (a premium box the catalog lacks) must not cost the others.
            try {
                queue_.push_back(factory_.CreateStashFromSave(*saved));
            } catch (const std::exception& error) {
                kLog.Error("A saved DropStash could not be restored and is kept as saved: {Error}", error.what());
                unrestored_.push_back(saved);
            }
        }
    // Also fired when no box was restored.
    bus_.Fire(DropStashLoadedSignal{});
}

void DropStashSystemInstaller::Install(engine::Container& container)
{
    auto& bus = container.Get<engine::SignalBus>();
    bus.Declare<DropStashGrantedSignal>(true);
    bus.Declare<DropStashOpenedSignal>(true);
    bus.Declare<DropStashLoadedSignal>(true);
    container.BindSingle<DropStashFactory>([](engine::Resolver& r) {
        // The factory keeps this pointer in its queue lookup, so the resolver must outlive the
        // factory. Resolving the system right here would loop, since building the system asks for
        // the factory.
        engine::Resolver* scope = &r;
        return std::make_unique<DropStashFactory>(
            r.Get<RewardFactory>(), [scope]() -> IDropStashQueue& { return scope->Get<DropStashSystem>(); },
            r.TryGet<IPremiumDropStashCatalog>(), // the premium catalog's boxes: none where the economy runs alone
            &r.Get<engine::Localization>());
    });
    container.BindSingle<IDropStashRewardSource, DropStashFactory>().NonLazy();
    container.BindSingle<DropStashSystem>([](engine::Resolver& r) {
        return std::make_unique<DropStashSystem>(r.Get<engine::SignalBus>(), r.Get<DropStashFactory>(),
                                                 &r.Get<IGameStatsSystem>(), &r.Get<IGameEventQueue>());
    });
    container.BindSingle<IDropStashQueue, DropStashSystem>().NonLazy();
}

} // namespace QMX::Economy
