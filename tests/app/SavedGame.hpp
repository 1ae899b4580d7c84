#pragma once
/// What the save on disk holds, read as the game reads it: the current record of the data folder's save store,
/// and the edits a hand makes to a save, written back in its place.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>

#include "core/shared/SharedEnums.hpp"
#include "persistence/container/SaveWrapperPacked.hpp"

namespace apptest {

inline QMX::Persistence::SaveWrapper ReadCurrentSave(const std::filesystem::path& dataDir)
{
    SQLite::Database db((dataDir / "quorblen.qsave").string(), SQLite::OPEN_READONLY);
    SQLite::Statement row(db, "SELECT SaveWrapperPackedBytes FROM SaveRecords WHERE Key = 'Current'");
    if (!row.executeStep()) throw std::runtime_error("no current save");
    const auto* bytes = static_cast<const std::uint8_t*>(row.getColumn(0).getBlob());
    QMX::Persistence::SaveWrapperPacked packed(std::vector<std::uint8_t>(bytes, bytes + row.getColumn(0).getBytes()));
    return packed.Unpack();
}

/// The first region, made the one the player plays in (a fresh game has none yet): the load builds its map.
inline QMX::Persistence::StrategicRegionSaveModel& PlayedRegion(QMX::Persistence::SaveModel& model,
                                                                int32_t* id = nullptr)
{
    constexpr int32_t First = 1572;
    auto* region = model.World->StrategicRegions->Find(First);
    if (!region || !*region) throw std::runtime_error("the save has no first region");
    QMX::Persistence::StrategicRegionSaveModel& played = **region;
    played.RegionState = QMX::Persistence::RegionState::Playable;
    played.RegionActivationOrderIndex = 0;
    if (!played.LevelData)
        played.LevelData = QMX::Persistence::Box<QMX::Persistence::TieredExperienceLevelSaveModel>::Make();
    if (id) *id = First;
    return played;
}

/// Sets a balance of the played region, as a hand editing the save would.
inline void SetBalance(QMX::Persistence::SaveModel& model, QMX::Core::CurrencyType type, double value)
{
    int32_t region = 0;
    PlayedRegion(model, &region);
    for (auto& set : *model.CurrencySystem->CurrencySets)
        if (set && set->RegionId == region) {
            if (!set->Currencies) set->Currencies.emplace();
            set->Currencies->Set(static_cast<int32_t>(type), value);
            return;
        }
    QMX::Persistence::OrderedMap<int32_t, double> balances;
    balances.Set(static_cast<int32_t>(type), value);
    model.CurrencySystem->CurrencySets->push_back(
        QMX::Persistence::Box<QMX::Persistence::CurrencyCollection>::Make(region, std::move(balances)));
}

inline void SetMoney(QMX::Persistence::SaveModel& model, double value)
{
    SetBalance(model, QMX::Core::CurrencyType::Money, value);
}

/// Writes an edited save as the data folder's current one, signed with the game's key as the game signs it.
inline void WriteCurrentSave(const std::filesystem::path& dataDir, QMX::Persistence::SaveWrapper& save,
                             const std::string& key)
{
    QMX::Persistence::SaveWrapperPacked packed(save, key);
    const auto blob = packed.Blob();
    SQLite::Database db((dataDir / "quorblen.qsave").string(), SQLite::OPEN_READWRITE);
    SQLite::Statement update(db, "UPDATE SaveRecords SET SaveWrapperPackedBytes = ? WHERE Key = 'Current'");
    update.bind(1, blob.data(), static_cast<int>(blob.size()));
    if (update.exec() != 1) throw std::runtime_error("no current save to replace");
}

} // namespace apptest
