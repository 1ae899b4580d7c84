/*
 * Builds reward boxes and packages of boxes, new or from save records, hands them to the queue and
 * pays out what they hold. A box joins its kind data, which supplies icon and title, with a list
 * of reward items. Applying a box or a package only queues boxes; the items are paid later, when
 * OpenStash runs. GetSave and the restoring constructors mirror each other, so a field added to
 * one side needs the other.
 */
#include "economy/dropstashes/DropStash.hpp"

#include "core/shared/Errors.hpp"
#include "economy/rewards/RewardFactory.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/Log.hpp"

namespace QMX::Economy {

namespace P = Persistence;

namespace {

const engine::Logger kLog{"DropStashes"};

// Runs inside the initializer list of the restoring constructor, so a throw here means that no box
// comes into being.
std::shared_ptr<const DropStashData> RestoreData(const DropStashServices& services, const P::DropStashSaveModel& save)
{
    // The kind record holds only the type. The title values are read from the box's own
    // OptionalDescriptionParams, or an empty list if there are none.
    if (auto* hardcoded = save.StashDataSaveModel.As<P::HardcodedDropStashDataSaveModel>())
        return std::make_shared<HardcodedDropStashData>(
            hardcoded->StashType, save.OptionalDescriptionParams.value_or(StashParams{}), services.Localization);
    if (auto* premium = save.StashDataSaveModel.As<P::PremiumDropStashDataSaveModel>()) {
        const std::string id = premium->Id.value_or(std::string{});
        // A null catalog is handled like an id that is not found, and a record without an id is
        // looked up as an empty string.
        const PremiumDropStashDataDefinition* definition =
            services.Catalog ? services.Catalog->FindDropStash(id) : nullptr;
        if (!definition)
            throw Core::InvalidOperationError("Failed to initialize DropStash from save. Premium stash with id " + id +
                                              " not found in catalog.");
        return std::make_shared<PremiumDropStashData>(*definition);
    }
    throw Core::ArgumentOutOfRangeError("StashDataSaveModel");
}

} // namespace

DropStash::DropStash(DropStashServices services, std::shared_ptr<const DropStashData> stashData,
                     std::vector<RewardPtr> stashItems, StashParams optionalDescriptionParams)
    : RewardBase(1.0f), services_(services), data_(std::move(stashData)), items_(std::move(stashItems)),
      optionalDescriptionParams_(std::move(optionalDescriptionParams))
{
    // Tests the member, because the parameter has already been moved from.
    if (!data_) throw Core::ArgumentNullError("stashData");
}

DropStash::DropStash(DropStashServices services, const P::DropStashSaveModel& save)
    : RewardBase(save), services_(services), data_(RestoreData(services, save)),
      optionalDescriptionParams_(save.OptionalDescriptionParams.value_or(StashParams{})), isOpened_(save.IsOpened)
{
    // A record without an item list gives a box with no contents; otherwise the saved order is
    // kept, since it is the order of payment.
    if (save.Items)
        for (const auto& item : *save.Items)
            items_.push_back(services_.Rewards.CreateFromSave(item));
}

std::string DropStash::RewardIcon() const
{
    if (auto* hardcoded = dynamic_cast<const HardcodedDropStashData*>(data_.get())) return hardcoded->StashIconClosed();
    // Whatever is not hardcoded is taken to be premium without a check, so a third kind of
    // DropStashData needs its own branch here and in DisplayShortName.
    return static_cast<const PremiumDropStashData&>(*data_).StashDefinition().DropStashNormalIcon;
}

std::string DropStash::DisplayShortName() const
{
    if (auto* hardcoded = dynamic_cast<const HardcodedDropStashData*>(data_.get())) return hardcoded->StashTitle();
    return static_cast<const PremiumDropStashData&>(*data_).StashDefinition().DropStashTitle.Translate(
        services_.Localization);
}

std::string DropStash::Description() const
{
    if (!services_.Localization) return DisplayShortName();
    return services_.Localization->Format("QMXLang", "RewardDescriptionDropStash", DisplayShortName());
}

void DropStash::ApplyReward()
{
    // shared_from_this needs the box to be owned by a shared_ptr already, which is why the factory
    // makes boxes with make_shared.
    services_.Queue.GrantDropStash(std::static_pointer_cast<DropStash>(shared_from_this()), false);
}

void DropStash::OpenStash()
{
    if (isOpened_) {
        kLog.Warning("Tried to open a DropStash that was already opened. Skipping.");
        return;
    }
    // Marked first: a reward that opens this box again (through the queue) finds it opened.
    isOpened_ = true;
    for (const RewardPtr& item : items_) {
        // The try sits inside the loop, so one failing item costs only itself and the items after
        // it are still applied.
        try {
            item->ApplyReward();
        } catch (const std::exception& error) {
            kLog.Error("A reward of DropStash {StashId} failed and was skipped: {Error}", Id(), error.what());
        }
    }
}

P::DropStashSaveModel DropStash::GetSave() const
{
    P::DropStashSaveModel save;
    WriteBase(save);
    save.Items.emplace();
    for (const RewardPtr& item : items_)
        save.Items->push_back(item->GetSaveSnapshot());
    // This record carries no title values. They survive a load only through
    // OptionalDescriptionParams below.
    save.StashDataSaveModel = data_->GetSaveSnapshot();
    save.RegionIdObsolete = 0;
    save.IsOpened = isOpened_;
    save.OptionalDescriptionParams = optionalDescriptionParams_;
    return save;
}

P::Union<P::RewardSaveBase> DropStash::GetSaveSnapshot() const
{
    return P::Union<P::RewardSaveBase>(P::Box<P::DropStashSaveModel>(GetSave()));
}

// The base is initialized before stashes_, so the size is read before the list is moved away.
DropStashPackage::DropStashPackage(std::vector<std::shared_ptr<DropStash>> grantedDropStashes)
    : RewardBase(static_cast<float>(grantedDropStashes.size())), stashes_(std::move(grantedDropStashes))
{
    if (stashes_.empty()) throw Core::InvalidOperationError("Cannot create a DropStashPackage reward with 0 stashes.");
}

DropStashPackage::DropStashPackage(const P::DropStashPackageSaveModel& save,
                                   std::vector<std::shared_ptr<DropStash>> restoredStashes)
    : RewardBase(save), stashes_(std::move(restoredStashes))
{
    if (stashes_.empty()) throw Core::InvalidOperationError("Cannot create a DropStashPackage reward with 0 stashes.");
}

void DropStashPackage::ApplyReward()
{
    for (const auto& stash : stashes_)
        stash->ApplyReward();
}

P::DropStashPackageSaveModel DropStashPackage::GetSave() const
{
    P::DropStashPackageSaveModel save;
    WriteBase(save);
    // Replaces the base amount with the live count, so a record of 3 boxes of which 2 were
    // restored is saved again as 2.
    save.Amount = Amount();
    save.DropStashes.emplace();
    for (const auto& stash : stashes_)
        save.DropStashes->push_back(P::Box<P::DropStashSaveModel>(stash->GetSave()));
    return save;
}

P::Union<P::RewardSaveBase> DropStashPackage::GetSaveSnapshot() const
{
    return P::Union<P::RewardSaveBase>(P::Box<P::DropStashPackageSaveModel>(GetSave()));
}

} // namespace QMX::Economy
