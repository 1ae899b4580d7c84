// The real game on saves edited or damaged on disk: each starts, reaches the map and tells the player the save
// was repaired, with the save as it was kept aside; none hangs, crashes or keeps a value it cannot use.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>

#include "ProgramRunner.hpp"
#include "SavedGame.hpp"
#include "SessionSteps.hpp"
#include "engine/di/Container.hpp"
#include "engine/ui/Text.hpp"
#include "persistence/store/SqlitePersistenceSystem.hpp"
#include "ui/dialogs/ToastSystem.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"

using apptest::AcceptTerms;
using apptest::RunUntil;
using apptest::StartAndWaitUntilPlayable;
using apptest::TempDir;
namespace P = QMX::Persistence;

namespace {

int CountKeys(const std::filesystem::path& dataDir, const std::string& prefix)
{
    SQLite::Database db((dataDir / "quorblen.qsave").string(), SQLite::OPEN_READONLY);
    SQLite::Statement q(db, "SELECT COUNT(*) FROM SaveRecords WHERE Key LIKE ?");
    q.bind(1, prefix + "%");
    q.executeStep();
    return q.getColumn(0).getInt();
}

/// The first region, made the one the player plays in (a fresh game has none yet): the load builds its map.
P::StrategicRegionSaveModel& PlayedRegion(P::SaveModel& model, int32_t* id = nullptr)
{
    constexpr int32_t First = 1572;
    auto* region = model.World->StrategicRegions->Find(First);
    if (!region || !*region) throw std::runtime_error("the save has no first region");
    P::StrategicRegionSaveModel& played = **region;
    played.RegionState = P::RegionState::Playable;
    played.RegionActivationOrderIndex = 0;
    if (!played.LevelData) played.LevelData = P::Box<P::TieredExperienceLevelSaveModel>::Make();
    if (id) *id = First;
    return played;
}

/// A region whose storage the save holds (every region's is loaded, whatever its state).
P::StorageComponentSaveModel& SomeStorage(P::SaveModel& model)
{
    for (auto& [regionId, region] : *model.World->StrategicRegions)
        if (region && region->RegionStorage && region->RegionStorage->ProductsStorage) return *region->RegionStorage;
    throw std::runtime_error("the save has no region storage");
}

/// Sets the money of the played region, as a hand editing the save would.
void SetMoney(P::SaveModel& model, double value)
{
    int32_t region = 0;
    PlayedRegion(model, &region);
    for (auto& set : *model.CurrencySystem->CurrencySets)
        if (set && set->RegionId == region) {
            if (!set->Currencies) set->Currencies.emplace();
            set->Currencies->Set(static_cast<int32_t>(QMX::Core::CurrencyType::Money), value);
            return;
        }
    P::OrderedMap<int32_t, double> money;
    money.Set(static_cast<int32_t>(QMX::Core::CurrencyType::Money), value);
    model.CurrencySystem->CurrencySets->push_back(P::Box<P::CurrencyCollection>::Make(region, std::move(money)));
}

P::Box<P::ProductSaveModel> Stack(const std::string& id, int64_t amount)
{
    auto stack = P::Box<P::ProductSaveModel>::Make();
    stack->SchemaVersion = P::ProductSaveModel::CurrentSchemaVersion;
    stack->ProductId = id;
    stack->ProductAmount = amount;
    return stack;
}

/// Every balance the running game holds is a finite amount of at least 0.
bool BalancesAreSound(const P::SaveWrapper& save)
{
    for (const auto& set : *save.Model()->CurrencySystem->CurrencySets)
        if (set && set->Currencies)
            for (const auto& [type, count] : *set->Currencies)
                if (!std::isfinite(count) || count < 0) return false;
    return true;
}

} // namespace

TEST(EditedSave, EachDamageIsRepairedTheMapIsReachedAndThePlayerIsTold)
{
    // One played game, saved on quit, is the base of every edit.
    TempDir base;
    AcceptTerms(base.Path());
    std::string key;
    {
        QMX::App::GameSession game({.DataDir = base.Path()});
        ASSERT_TRUE(StartAndWaitUntilPlayable(game));
        key = game.Project().Get<P::SqlitePersistenceSystem>().SigningKey();
        game.Quit();
    }

    struct Case
    {
        const char* what;
        std::function<void(P::SaveModel&)> edit;
        std::string repair; // a part of the repair's line; empty for a sound save
    } const cases[] = {
        {"a sound save", [](P::SaveModel&) {}, ""},
        {"a region level far past its experience",
         [](P::SaveModel& m) { PlayedRegion(m).LevelData->Level = std::numeric_limits<int32_t>::max(); },
         "had level 2147483647"},
        {"a balance that is not a number",
         [](P::SaveModel& m) { SetMoney(m, std::numeric_limits<double>::quiet_NaN()); }, "a balance of nan"},
        {"an infinite balance", [](P::SaveModel& m) { SetMoney(m, std::numeric_limits<double>::infinity()); },
         "a balance of inf"},
        {"a negative balance", [](P::SaveModel& m) { SetMoney(m, -5000); }, "a balance of -5000"},
        {"a stack of a product that does not exist",
         [](P::SaveModel& m) { SomeStorage(m).ProductsStorage->Set("NoSuchProduct", Stack("NoSuchProduct", 40)); },
         "unknown product 'NoSuchProduct'"},
        {"a negative stack",
         [](P::SaveModel& m) { SomeStorage(m).ProductsStorage->Set("Aluminum", Stack("Aluminum", -70)); },
         "had a negative amount of -70"},
        {"no Currencies branch", [](P::SaveModel& m) { m.CurrencySystem = {}; }, "the Currencies branch is missing"},
        {"no World branch", [](P::SaveModel& m) { m.World = {}; }, "the World branch is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir data;
        std::filesystem::copy(base.Path(), data.Path(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        P::SaveWrapper save = apptest::ReadCurrentSave(data.Path());
        c.edit(*save.Model());
        ASSERT_NO_THROW(apptest::WriteCurrentSave(data.Path(), save, key));

        QMX::App::GameSession game({.DataDir = data.Path()});
        ASSERT_TRUE(StartAndWaitUntilPlayable(game)) << "the map is reached";
        const auto& repairs = game.Project().Get<P::IPersistenceSystem>().RepairsOfLastLoad();
        if (c.repair.empty()) {
            EXPECT_TRUE(repairs.empty()) << repairs.front();
        } else {
            std::string all;
            for (const std::string& line : repairs)
                all += line + "\n";
            EXPECT_NE(all.find(c.repair), std::string::npos) << all;
            // The player sees it, over the map, in the game's own words.
            const std::string told = QMX::UI::Translator::Get(QMX::UI::Translations::SaveRepairedToast);
            EXPECT_TRUE(RunUntil(
                game,
                [&] {
                    for (auto* toast : game.Scenes().FindObjectsOfType<QMX::UI::DorVaneToastUI>())
                        if (toast->Label().GetText() == told) return true;
                    return false;
                },
                30))
                << "the repair is told";
        }
        game.Quit();
        // The save as it was is kept aside; the repaired one is current and holds only what the game can use.
        EXPECT_EQ(CountKeys(data.Path(), "Damaged/"), c.repair.empty() ? 0 : 1);
        const P::SaveWrapper after = apptest::ReadCurrentSave(data.Path());
        ASSERT_TRUE(after.Model() && after.Model()->World && after.Model()->CurrencySystem);
        EXPECT_TRUE(BalancesAreSound(after));
    }
}
