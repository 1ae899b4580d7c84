#pragma once
/// What the save on disk holds, read as the game reads it: the current record of the data folder's save store,
/// and the edits a hand makes to a save, written back in its place.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>

#include "app/quorblen/QuorblenApp.hpp"
#include "core/shared/SharedEnums.hpp"
#include "engine/di/Container.hpp"
#include "persistence/container/SaveWrapperPacked.hpp"
#include "persistence/records/RootRecords.hpp"
#include "persistence/store/SqlitePersistenceSystem.hpp"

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

/// Quits the game, which saves, for a hand to edit that save; the key the edited save is to be signed with.
inline std::string QuitForAnEdit(QMX::App::GameSession& game)
{
    auto* store = dynamic_cast<QMX::Persistence::SqlitePersistenceSystem*>(
        &game.Project().Get<QMX::Persistence::IPersistenceSystem>());
    if (!store) throw std::runtime_error("the game saves to no SQLite store");
    std::string key = store->SigningKey();
    game.Quit();
    return key;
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

/// Units of `product` (every product when empty) in a saved storage or buffer.
inline int64_t Units(const QMX::Persistence::ProductStacks& stacks, const std::string& product = {})
{
    int64_t n = 0;
    if (stacks)
        for (const auto& [id, stack] : *stacks)
            if (stack && (product.empty() || id == product)) n += stack->ProductAmount;
    return n;
}

/// What the current save on disk holds of the region: the extractor's buffer, and what the headquarters hold of
/// a product (the region's storage and the local buffer deliveries unload into).
struct SavedRegion
{
    int64_t ExtractorBuffered = -1;
    int64_t HeldAtTheHeadquarters = 0;
};

inline SavedRegion ReadSavedRegion(const std::filesystem::path& dataDir, const std::string& extractorId,
                                   const std::string& product)
{
    const QMX::Persistence::SaveWrapper save = ReadCurrentSave(dataDir);
    SavedRegion out;
    const auto* strategic = save.Model()->World->StrategicRegions->Find(1572);
    if (!strategic || !*strategic) throw std::runtime_error("the save has no first region");
    if ((*strategic)->RegionStorage)
        out.HeldAtTheHeadquarters += Units((*strategic)->RegionStorage->ProductsStorage, product);
    const auto& frozen = (*strategic)->FrozenRegionSaveModel;
    if (!frozen || !frozen->RegionSaveModel) throw std::runtime_error("the save has no map of the first region");
    const auto& region = *frozen->RegionSaveModel;
    if (region.LocalRegionStorageBuffer)
        out.HeldAtTheHeadquarters += Units(region.LocalRegionStorageBuffer->BufferedProducts, product);
    for (const auto& extractor : *region.RegionalSystemsSaveModel->Buildings->ExtractorBuildings)
        if (extractor && extractor->Id == extractorId && extractor->StorageBufferComponent)
            out.ExtractorBuffered = Units(extractor->StorageBufferComponent->BufferedProducts);
    return out;
}

} // namespace apptest
