/*
 * Converts unlock flags to and from their stored int32 numbers, and moves schema-0 tutorial data
 * off a retired tutorial.
 */
#include "persistence/records/ProgressRecords.hpp"

#include <algorithm>

namespace QMX::Persistence {

UnlockCollection::UnlockCollection(std::int32_t regionId, const std::vector<ProgressUnlockType>& unlocks)
    : RegionId(regionId), Unlocks(std::in_place)
{
    Unlocks->reserve(unlocks.size());
    for (ProgressUnlockType unlock : unlocks)
        Unlocks->push_back(static_cast<std::int32_t>(unlock));
}

std::vector<ProgressUnlockType> UnlockCollection::GetUnlocks() const
{
    std::vector<ProgressUnlockType> result;
    if (!Unlocks) return result;
    result.reserve(Unlocks->size());
    // Numbers are cast without a range check, so a value outside the known flags passes through
    // unchanged.
    for (std::int32_t value : *Unlocks)
        result.push_back(static_cast<ProgressUnlockType>(value));
    return result;
}

void TutorialSystemSaveModel::OnAfterDeserialize()
{
    if (SchemaVersion != 0) return;
    static constexpr const char* Retired = "BeetrootStockpilingMissionTutorial";
    // A nil list has nothing to remove.
    if (FinishedTutorials) {
        auto& list = *FinishedTutorials;
        const auto it = std::find(list.begin(), list.end(), NullableString(Retired));
        if (it != list.end()) list.erase(it);
    }
    // A save caught in the retired tutorial goes on with its replacement; a nil current tutorial
    // stays nil.
    if (CurrentTutorial == Retired) CurrentTutorial = "ProductOrdersTutorial";
}

} // namespace QMX::Persistence
