#pragma once

/// A reward box: a reward that holds other rewards. Applying it queues it in the drop stash system; opening it
/// applies its contents in order. A package hands out several boxes as one reward.

#include <memory>
#include <vector>

#include "economy/dropstashes/DropStashData.hpp"
#include "economy/rewards/GameReward.hpp"

namespace QMX::Economy {

class DropStash;
class RewardFactory;

/// The queue of unopened boxes that applying a box puts it into.
class IDropStashQueue
{
public:
    virtual ~IDropStashQueue() = default;
    virtual void GrantDropStash(std::shared_ptr<DropStash> dropStash, bool bringToFront) = 0;
};

struct DropStashServices
{
    RewardFactory& Rewards;
    IDropStashQueue& Queue;
    const IPremiumDropStashCatalog* Catalog = nullptr;
    const engine::Localization* Localization = nullptr;
};

class DropStash final : public RewardBase
{
public:
    /// A new box: amount 1, Common. Made by DropStashFactory only.
    DropStash(DropStashServices services, std::shared_ptr<const DropStashData> stashData,
              std::vector<RewardPtr> stashItems, StashParams optionalDescriptionParams);
    /// A box from its save record. A premium box missing from the catalog throws InvalidOperationError, data
    /// of no known kind ArgumentOutOfRangeError.
    DropStash(DropStashServices services, const Persistence::DropStashSaveModel& save);

    /// The same reward object may stand more than once: it is then applied once per occurrence.
    const std::vector<RewardPtr>& Items() const { return items_; }
    bool IsOpened() const { return isOpened_; }
    const StashParams& OptionalDescriptionParams() const { return optionalDescriptionParams_; }
    const std::shared_ptr<const DropStashData>& Data() const { return data_; }

    std::string RewardIcon() const override;
    std::string DisplayShortName() const override;
    std::string Description() const override;
    /// Queues the box at the end of the player's queue.
    void ApplyReward() override;
    Persistence::Union<Persistence::RewardSaveBase> GetSaveSnapshot() const override;
    Persistence::DropStashSaveModel GetSave() const;

    /// Applies the contents once, in order, and marks the box opened. A reward that fails is logged and
    /// skipped, so the box never stays half paid and unopened. A second call only warns.
    void OpenStash();

private:
    DropStashServices services_;
    std::shared_ptr<const DropStashData> data_;
    std::vector<RewardPtr> items_;
    StashParams optionalDescriptionParams_;
    bool isOpened_ = false;
};

class DropStashPackage final : public RewardBase
{
public:
    /// An empty list throws InvalidOperationError.
    explicit DropStashPackage(std::vector<std::shared_ptr<DropStash>> grantedDropStashes);
    DropStashPackage(const Persistence::DropStashPackageSaveModel& save,
                     std::vector<std::shared_ptr<DropStash>> restoredStashes);

    const std::vector<std::shared_ptr<DropStash>>& DropStashes() const { return stashes_; }
    /// Always the number of boxes.
    float Amount() const override { return static_cast<float>(stashes_.size()); }
    std::string RewardIcon() const override { return stashes_.front()->RewardIcon(); }
    std::string DisplayShortName() const override { return stashes_.front()->DisplayShortName(); }
    std::string Description() const override { return stashes_.front()->Description(); }
    /// Queues every box, in package order.
    void ApplyReward() override;
    Persistence::Union<Persistence::RewardSaveBase> GetSaveSnapshot() const override;
    Persistence::DropStashPackageSaveModel GetSave() const;

private:
    std::vector<std::shared_ptr<DropStash>> stashes_;
};

} // namespace QMX::Economy
