/*
 * Keeps regional rewards in arrival order until the player uses one, with a read flag per reward
 * id beside the list. Rewards enter through AddToInventory and leave through UseItem, and both
 * raise the stock event so that listeners can refresh. The save handler writes the list and the
 * flags into the save model, and the load handler replaces both from it, rebuilding each reward
 * through the factory. Initialize must run before either signal can reach the room.
 */
#include "economy/rewards/RegionalRewardWaitingRoom.hpp"

#include <algorithm>

#include "core/shared/Errors.hpp"
#include "economy/rewards/RewardFactory.hpp"
#include "engine/log/Log.hpp"

namespace QMX::Economy {

namespace {
const engine::Logger kLog{"Rewards"};
}

RegionalRewardWaitingRoom::RegionalRewardWaitingRoom(engine::SignalBus& bus, RewardFactory& factory)
    : bus_(bus), factory_(factory)
{}

void RegionalRewardWaitingRoom::Initialize()
{
    onSave_ = bus_.Subscribe<Persistence::SaveSignal>([this](const Persistence::SaveSignal& s) { OnSaveSignal(s); });
    onLoad_ = bus_.Subscribe<Persistence::LoadSignal>([this](const Persistence::LoadSignal& s) { OnLoadSignal(s); });
}

void RegionalRewardWaitingRoom::AddToInventory(std::shared_ptr<IRegionalReward> reward)
{
    if (!reward) throw Core::ArgumentNullError("reward");
    // The read flags double as the index of known ids, so a duplicate is refused before the list
    // or the flags change.
    if (readItems_.Contains(reward->Id()))
        throw Core::ArgumentError("An item with the same key has already been added. Key: " + reward->Id());
    rewards_.push_back(reward);
    readItems_.Set(reward->Id(), false);
    OnInventoryStockChanged.Invoke(*this);
    OnReadListChanged.Invoke(*this);
}

void RegionalRewardWaitingRoom::UseItem(const IRegionalReward& reward)
{
    // Matches by address, not by id, so the caller must pass the very object held in the list; an
    // equal copy is not found.
    auto it = std::find_if(rewards_.begin(), rewards_.end(), [&](const auto& r) { return r.get() == &reward; });
    if (it == rewards_.end()) {
        kLog.Error("Tried to use regional reward item that was not present in the regional reward waiting room.");
        return;
    }
    std::shared_ptr<IRegionalReward> used = *it; // keeps it alive while it applies
    // Applying comes before removal: if it throws, for example because there is no current region,
    // the reward and its flag stay in the room.
    used->ApplyInCurrentRegion();
    // Searches again because `it` would dangle if a reward parked during the apply made the vector
    // grow.
    rewards_.erase(std::find(rewards_.begin(), rewards_.end(), used));
    readItems_.Erase(used->Id());
    OnInventoryStockChanged.Invoke(*this);
}

bool RegionalRewardWaitingRoom::IsRewardRead(const IGameReward& reward) const
{
    // An id without a flag counts as unread.
    const bool* read = readItems_.Find(reward.Id());
    return read && *read;
}

void RegionalRewardWaitingRoom::MarkAllAsRead()
{
    for (auto& entry : readItems_)
        entry.second = true;
    OnReadListChanged.Invoke(*this);
}

bool RegionalRewardWaitingRoom::HasUnreadItems() const
{
    return std::any_of(readItems_.begin(), readItems_.end(), [](const auto& entry) { return !entry.second; });
}

void RegionalRewardWaitingRoom::OnSaveSignal(const Persistence::SaveSignal& signal)
{
    Persistence::SaveModel* model = signal.Model();
    if (!model) return;
    Persistence::RegionalRewardWaitingRoomSaveModel save;
    // Creates the list even when nothing waits, so an empty room is saved as an empty list and not
    // as a missing one.
    save.Rewards.emplace();
    for (const auto& reward : rewards_)
        save.Rewards->push_back(reward->GetSaveSnapshot());
    // Entries that failed to load follow the live rewards: two waiting and one unrestored give
    // three saved entries.
    for (const auto& kept : unrestored_)
        save.Rewards->push_back(kept);
    save.VisitedItems = readItems_;
    model->RegionalRewardWaitingRoomSaveModel =
        Persistence::Box<Persistence::RegionalRewardWaitingRoomSaveModel>(std::move(save));
}

void RegionalRewardWaitingRoom::OnLoadSignal(const Persistence::LoadSignal& signal)
{
    Persistence::SaveModel* model = signal.Model();
    // Without a saved section the room keeps its present contents; with one, everything held is
    // cleared first.
    if (!model || !model->RegionalRewardWaitingRoomSaveModel) return;
    const auto& save = *model->RegionalRewardWaitingRoomSaveModel;
    rewards_.clear();
    unrestored_.clear();
    readItems_.clear();
    if (save.Rewards)
        for (const auto& saved : *save.Rewards) {
            // A reward that cannot wait here (only regional ones can) is dropped, not the whole load.
            try {
                RewardPtr reward = factory_.CreateFromSave(saved);
                auto regional = std::dynamic_pointer_cast<IRegionalReward>(reward);
                if (!regional) {
                    kLog.Error("Skipped a waiting-room reward {RewardId} that is not a regional reward.", reward->Id());
                    continue;
                }
                rewards_.push_back(std::move(regional));
            } catch (const std::exception& error) {
                // Kept as saved and written back, so a later version that can restore it still finds it.
                kLog.Error("A waiting-room reward could not be restored and is kept as saved: {Error}", error.what());
                unrestored_.push_back(saved);
            }
        }
    if (save.VisitedItems) readItems_ = *save.VisitedItems;
}

} // namespace QMX::Economy
