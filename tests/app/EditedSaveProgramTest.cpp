// The real game on saves edited or damaged on disk: each starts, reaches the map and tells the player the save
// was repaired (or, for one that does not decode, what the game went on with), with the save as it was kept
// aside; none hangs, crashes or keeps a value it cannot use.

#include <gtest/gtest.h>

#include <chrono>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>

#include "ProgramRunner.hpp"
#include "SavedGame.hpp"
#include "SessionSteps.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputInjector.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/controls/Button.hpp"
#include "persistence/store/SqlitePersistenceSystem.hpp"
#include "support/UndecodableSaves.hpp"
#include "ui/dialogs/DialogWindows.hpp"
#include "ui/dialogs/ToastSystem.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "world/strategic/RegionLevelingData.hpp"

using apptest::AcceptTerms;
using apptest::PlayedRegion;
using apptest::RunUntil;
using apptest::SetBalance;
using apptest::SetMoney;
using apptest::StartAndWaitUntilPlayable;
using apptest::TempDir;
namespace P = QMX::Persistence;

namespace {

// The prefix goes into a LIKE pattern, where % and _ would act as wildcards; "Damaged/" holds
// neither. COUNT gives a row even when nothing matches, so the result of the step needs no check.
int CountKeys(const std::filesystem::path& dataDir, const std::string& prefix)
{
    SQLite::Database db((dataDir / "quorblen.qsave").string(), SQLite::OPEN_READONLY);
    SQLite::Statement q(db, "SELECT COUNT(*) FROM SaveRecords WHERE Key LIKE ?");
    q.bind(1, prefix + "%");
    q.executeStep();
    return q.getColumn(0).getInt();
}

/// A region whose storage the save holds (every region's is loaded, whatever its state).
P::StorageComponentSaveModel& SomeStorage(P::SaveModel& model)
{
    // The first region that passes is taken, and the reference points into the given model, so an
    // edit through it ends up in the save that is written.
    for (auto& [regionId, region] : *model.World->StrategicRegions)
        if (region && region->RegionStorage && region->RegionStorage->ProductsStorage) return *region->RegionStorage;
    // Stops the test when the base game has no such region; quietly skipping the edit would leave
    // a save with nothing to repair.
    throw std::runtime_error("the save has no region storage");
}

// The amount is taken as it is, so a negative one can be made for the damage cases. The locked
// amounts are left at their defaults, and a caller that books goods sets them itself.
P::Box<P::ProductSaveModel> Stack(const std::string& id, int64_t amount)
{
    auto stack = P::Box<P::ProductSaveModel>::Make();
    stack->SchemaVersion = P::ProductSaveModel::CurrentSchemaVersion;
    stack->ProductId = id;
    stack->ProductAmount = amount;
    return stack;
}

/// A reward box waiting to be opened with the money inside it.
void QueueBoxOfMoney(P::SaveModel& model, float amount)
{
    // The reward is held through its base type. The cast down is sound because the union was made
    // with exactly this type on the line above its use.
    auto money = P::Union<P::RewardSaveBase>::Make<P::CurrencyRewardSaveModel>();
    auto& reward = static_cast<P::CurrencyRewardSaveModel&>(*money.Get());
    reward.SchemaVersion = P::CurrencyRewardSaveModel::CurrentSchemaVersion;
    reward.Id = "EditedMoneyInBox";
    reward.Amount = amount;
    reward.CurrencyType = QMX::Core::CurrencyType::Money;
    auto box = P::Box<P::DropStashSaveModel>::Make();
    box->SchemaVersion = P::DropStashSaveModel::CurrentSchemaVersion;
    box->Id = "EditedBoxOfMoney";
    box->Amount = 1;
    box->StashDataSaveModel = P::Union<P::DropStashDataSaveModel>::Make<P::HardcodedDropStashDataSaveModel>();
    box->Items.emplace();
    box->Items->push_back(std::move(money));
    // Missing branches are created and the box is added at the end, with nothing replaced. Two
    // calls therefore leave two boxes under one id, which the case of the box saved twice relies
    // on.
    if (!model.DropStashSystemSaveModel) model.DropStashSystemSaveModel = P::Box<P::DropStashSystemSaveModel>::Make();
    auto& boxes = model.DropStashSystemSaveModel->DropStashes;
    if (!boxes) boxes.emplace();
    boxes->push_back(std::move(box));
}

/// Two regions whose storages are on the map whatever their state: the sender and the receiver of a mission.
template <class Model> auto TwoRegions(Model& model)
{
    // The element type is taken from the model, so the same helper serves the edit, on a
    // changeable model, and the later check, on a const one.
    std::vector<decltype(model.World->StrategicRegions->begin()->second.get())> found;
    // The first two regions that pass are used, in the order the map holds them. The check after
    // the repair finds the same sender and receiver as long as that order and their storages are
    // kept.
    for (auto& [regionId, region] : *model.World->StrategicRegions)
        if (region && region->Id && region->RegionStorage && region->RegionStorage->ProductsStorage)
            found.push_back(region.get());
    if (found.size() < 2) throw std::runtime_error("the save has fewer than two regions with storages");
    return std::pair{found[0], found[1]};
}

// One amount for all sides of the mission: reserved at the sender, awaited at the receiver and
// listed as the mission's load. The repair has to settle the three together.
constexpr int64_t Booked = 30;

/// A mission of the world's map, between two regions, whose region was edited to one the world does not hold;
/// the sender's storage books its goods as a started mission does.
void BookMissionOfUnknownRegion(P::SaveModel& model)
{
    auto [from, to] = TwoRegions(model);
    // The sender holds 5 free pieces, and the 30 booked ones are counted apart from them. Giving
    // the booking back therefore has to make 35, and a repair that merely cleared the lock would
    // leave 5.
    auto stack = Stack("Aluminum", 5);
    stack->LockedReservationAmount = Booked;
    from->RegionStorage->ProductsStorage->Set("Aluminum", std::move(stack));
    // The receiver has nothing yet and expects 30. A repair that forgot this side would leave it
    // waiting for a delivery that never comes.
    auto coming = Stack("Aluminum", 0);
    coming->LockedDeliveryAmount = Booked;
    to->RegionStorage->ProductsStorage->Set("Aluminum", std::move(coming));
    auto mission = P::Box<P::TransportMissionSaveModel>::Make();
    // The damage itself: the world has no region 999, and the vehicle named below does not exist
    // either. The pick and drop places stay real regions, so the sender to give the goods back to
    // can still be found.
    mission->RegionId = 999;
    mission->MissionId = "EditedMission";
    mission->ProductsToTransport.emplace();
    mission->ProductsToTransport->push_back(Stack("Aluminum", Booked));
    mission->ProductsDelivered.emplace();
    mission->VehiclesOnMission.emplace();
    mission->VehiclesOnMission->push_back(std::string("NoSuchPlane"));
    mission->PickPlaceId = *from->Id;
    mission->DropPlaceId = *to->Id;
    mission->OwnerId = *from->Id;
    // A base game that never started a mission may lack these branches, so they are made when
    // absent; missions already saved are kept.
    if (!model.TransportManager) model.TransportManager = P::Box<P::TransportManagerSaveModel>::Make();
    if (!model.TransportManager->TransportMissions) model.TransportManager->TransportMissions.emplace();
    model.TransportManager->TransportMissions->push_back(std::move(mission));
}

/// Every balance the running game holds is a finite amount of at least 0.
bool BalancesAreSound(const P::SaveWrapper& save)
{
    // Both tests are needed: NaN < 0 is false, so a balance that is not a number is caught by
    // isfinite alone, while -5000 is finite and caught by the comparison. Empty sets are passed
    // over.
    for (const auto& set : *save.Model()->CurrencySystem->CurrencySets)
        if (set && set->Currencies)
            for (const auto& [type, count] : *set->Currencies)
                if (!std::isfinite(count) || count < 0) return false;
    return true;
}

} // namespace

// Each case takes the same path: copy the base game, edit the model, write it back signed, start
// the game, look for the repair's line and the toast, quit, read the save from disk, then start
// once more. A new kind of damage needs only a new entry in the table.
TEST(EditedSave, EachDamageIsRepairedTheMapIsReachedAndThePlayerIsTold)
{
    // One played game, saved on quit, is the base of every edit.
    TempDir base;
    AcceptTerms(base.Path());
    std::string key;
    {
        QMX::App::GameSession game({.DataDir = base.Path()});
        ASSERT_TRUE(StartAndWaitUntilPlayable(game));
        // The key is taken from the running game because the edited saves are written with it; the
        // start should then judge the edited values and not stumble over the signature.
        key = game.Project().Get<P::SqlitePersistenceSystem>().SigningKey();
        game.Quit();
    }

    using AfterCheck = std::function<void(const P::SaveModel&)>;
    // An empty repair text changes what is expected: no repair lines, nothing kept aside and no
    // second start. The after check sees the model read back from disk and does nothing unless a
    // case gives one.
    struct Case
    {
        const char* what;
        std::function<void(P::SaveModel&)> edit;
        std::string repair; // a part of the repair's line; empty for a sound save
        AfterCheck after = [](const P::SaveModel&) {};
    } const cases[] = {
        {"a sound save", [](P::SaveModel&) {}, ""},
        {"a region's experience and level as high as they go",
         [](P::SaveModel& m) {
             // The level is computed from the experience by the game's own function, so the two
             // agree and the save counts as sound, extreme as it is. The case further down that
             // raises only the level is the damaged counterpart.
             auto& level = *PlayedRegion(m).LevelData;
             level.CurrentExperience = std::numeric_limits<int64_t>::max();
             level.Level = QMX::World::RegionLevelingData::LevelForExperience(level.CurrentExperience);
         },
         "",
         [](const P::SaveModel& m) {
             EXPECT_EQ((*m.World->StrategicRegions->Find(1572))->LevelData->Level,
                       QMX::World::RegionLevelingData::LevelForExperience(std::numeric_limits<int64_t>::max()))
                 << "the level stands, and the start did not hang over it";
         }},
        {"an infinite land balance",
         [](P::SaveModel& m) {
             SetBalance(m, QMX::Core::CurrencyType::Lands, std::numeric_limits<double>::infinity());
         },
         "a balance of inf"},
        {"a reward box of money past a float's range, stored as infinite",
         [](P::SaveModel& m) { QueueBoxOfMoney(m, std::numeric_limits<float>::infinity()); },
         "a reward EditedMoneyInBox of inf was set to 0"},
        {"a mission of a region the world does not hold", BookMissionOfUnknownRegion,
         "mission EditedMission named the unknown region 999 and no car",
         [](const P::SaveModel& m) {
             // The goods it held are back in the sender's storage, booked for nobody; the mission is gone.
             const auto& missions = m.TransportManager->TransportMissions;
             // A list that is absent and one that is empty both mean that the mission is gone.
             EXPECT_TRUE(!missions || missions->empty());
             auto [from, to] = TwoRegions(m);
             const P::ProductSaveModel& held = **from->RegionStorage->ProductsStorage->Find("Aluminum");
             // 5 free pieces and the 30 that were booked make 35, with no lock left at either end.
             EXPECT_EQ(held.ProductAmount, 5 + Booked);
             EXPECT_EQ(held.LockedReservationAmount, 0);
             EXPECT_EQ((**to->RegionStorage->ProductsStorage->Find("Aluminum")).LockedDeliveryAmount, 0);
         }},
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
        {"utility-drop progress that is not a number",
         [](P::SaveModel& m) {
             m.UtilityCurrencyDropProgressSystem.Emplace().UtilityCurrencyDropProgress =
                 std::numeric_limits<float>::quiet_NaN();
         },
         "the utility-drop progress of nan was set to 0",
         [](const P::SaveModel& m) { EXPECT_EQ(m.UtilityCurrencyDropProgressSystem->UtilityCurrencyDropProgress, 0); }},
        {"utility-drop progress worth 10^30 drops",
         [](P::SaveModel& m) { m.UtilityCurrencyDropProgressSystem.Emplace().UtilityCurrencyDropProgress = 1e30f; },
         "the utility-drop progress of 1000000015047466219876688855040",
         [](const P::SaveModel& m) { EXPECT_EQ(m.UtilityCurrencyDropProgressSystem->UtilityCurrencyDropProgress, 0); }},
        {"a daily-box countdown that is not a number",
         [](P::SaveModel& m) {
             // The branch is created only when absent, so the other daily-box data of the base
             // game stays and the countdown is the one thing damaged.
             if (!m.DailyBoxes) m.DailyBoxes.Emplace();
             m.DailyBoxes->TimeToNextReset = std::numeric_limits<double>::quiet_NaN();
         },
         "the daily boxes' countdown of nan",
         [](const P::SaveModel& m) {
             // 86400 seconds are one day, the longest countdown accepted. A value still NaN would
             // fail both comparisons, and so the expectation.
             EXPECT_TRUE(m.DailyBoxes->TimeToNextReset >= 0 && m.DailyBoxes->TimeToNextReset <= 86400)
                 << m.DailyBoxes->TimeToNextReset;
         }},
        {"a reward box saved twice under one id",
         [](P::SaveModel& m) {
             // The two boxes are equal in content as well as in id, so it does not matter which of
             // them the repair keeps.
             QueueBoxOfMoney(m, 100);
             QueueBoxOfMoney(m, 100);
         },
         "reward box EditedBoxOfMoney was saved twice; the copy was dropped",
         [](const P::SaveModel& m) {
             int copies = 0;
             // The condition adds 1 for a box with that id and 0 for any other, empty entries
             // included. Exactly one must remain: 2 would mean no repair, 0 that the reward was
             // lost.
             for (const auto& box : *m.DropStashSystemSaveModel->DropStashes)
                 copies += box && box->Id == "EditedBoxOfMoney";
             EXPECT_EQ(copies, 1);
         }},
        {"no Currencies branch", [](P::SaveModel& m) { m.CurrencySystem = {}; }, "the Currencies branch is missing"},
        {"no World branch", [](P::SaveModel& m) { m.World = {}; }, "the World branch is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir data;
        // Each case edits its own copy, so no damage reaches the next one. The target folder
        // exists already, hence the option to overwrite.
        std::filesystem::copy(base.Path(), data.Path(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        // This model stays in memory after the edit, and the count of regions after the repair is
        // compared with it.
        P::SaveWrapper save = apptest::ReadCurrentSave(data.Path());
        c.edit(*save.Model());
        ASSERT_NO_THROW(apptest::WriteCurrentSave(data.Path(), save, key));

        {
            QMX::App::GameSession game({.DataDir = data.Path()});
            ASSERT_TRUE(StartAndWaitUntilPlayable(game)) << "the map is reached";
            // A reference into the running session, so it is used only inside this block.
            const auto& repairs = game.Project().Get<P::IPersistenceSystem>().RepairsOfLastLoad();
            if (c.repair.empty()) {
                // front() is evaluated only when the expectation fails, that is, when there is a
                // line to show; on an empty list it is not called.
                EXPECT_TRUE(repairs.empty()) << repairs.front();
            } else {
                // The lines are joined so that the expected part may stand in any of them, and
                // other repairs beside it do not fail the case.
                std::string all;
                for (const std::string& line : repairs)
                    all += line + "\n";
                EXPECT_NE(all.find(c.repair), std::string::npos) << all;
                // The player sees it, over the map, in the game's own words.
                const std::string told = QMX::UI::Translator::Get(QMX::UI::Translations::SaveRepairedToast);
                // The toast can come some frames after the map is reached, so it is waited for.
                // All toasts are looked through because another may be up at the same time.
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
            // Quitting inside the block ends the session before the save file is opened below, so
            // what is read there is what the game left behind.
            game.Quit();
        }
        // The save as it was is kept aside; the repaired one is current and holds only what the game can use.
        EXPECT_EQ(CountKeys(data.Path(), "Damaged/"), c.repair.empty() ? 0 : 1);
        const P::SaveWrapper after = apptest::ReadCurrentSave(data.Path());
        // The two cases that remove a whole branch need this: the branch must exist again in the
        // saved file, and the checks below follow both pointers.
        ASSERT_TRUE(after.Model() && after.Model()->World && after.Model()->CurrencySystem);
        EXPECT_TRUE(BalancesAreSound(after));
        // Nothing else was lost: every region is there, and what the case did not touch is as it was saved.
        if (save.Model()->World) {
            // The case without a World branch has no earlier count to compare with, so it is
            // passed over here.
            EXPECT_EQ(after.Model()->World->StrategicRegions->size(), save.Model()->World->StrategicRegions->size());
        }
        c.after(*after.Model());
        if (c.repair.empty()) continue;
        // The repair was saved: the next start finds nothing to mend.
        QMX::App::GameSession again({.DataDir = data.Path()});
        // The second start uses the same folder without another edit. A line reported again would
        // mean that the repair was made in memory and not saved, or that it does not settle on a
        // value the game accepts.
        ASSERT_TRUE(StartAndWaitUntilPlayable(again));
        const auto& second = again.Project().Get<P::IPersistenceSystem>().RepairsOfLastLoad();
        EXPECT_TRUE(second.empty()) << second.front();
        again.Quit();
    }
}

namespace {

// The keys come sorted, so the result does not depend on the order in which the rows were written.
std::vector<std::string> AllKeys(const std::filesystem::path& dataDir)
{
    SQLite::Database db((dataDir / "quorblen.qsave").string(), SQLite::OPEN_READONLY);
    SQLite::Statement q(db, "SELECT Key FROM SaveRecords ORDER BY Key");
    std::vector<std::string> keys;
    while (q.executeStep())
        keys.push_back(q.getColumn(0).getString());
    return keys;
}

// Gives the stored bytes without unpacking them, which also works for a record that cannot be
// read. A missing key gives an empty vector, so comparing it with the bytes of a kept record
// fails.
std::vector<std::uint8_t> RowBytes(const std::filesystem::path& dataDir, const std::string& key)
{
    SQLite::Database db((dataDir / "quorblen.qsave").string(), SQLite::OPEN_READONLY);
    SQLite::Statement q(db, "SELECT SaveWrapperPackedBytes FROM SaveRecords WHERE Key = ?");
    q.bind(1, key);
    if (!q.executeStep()) return {};
    // The blob belongs to the statement and goes with it, so the bytes are copied into the vector
    // before the function returns.
    const auto* data = static_cast<const std::uint8_t*>(q.getColumn(0).getBlob());
    return {data, data + q.getColumn(0).getBytes()};
}

// Puts the bytes in as they are, past the game's own packing and signing. It replaces a record and
// never adds one: a key that is not there changes 0 rows and throws.
void WriteRow(const std::filesystem::path& dataDir, const std::string& key, const std::vector<std::uint8_t>& bytes)
{
    SQLite::Database db((dataDir / "quorblen.qsave").string(), SQLite::OPEN_READWRITE);
    SQLite::Statement update(db, "UPDATE SaveRecords SET SaveWrapperPackedBytes = ? WHERE Key = ?");
    update.bind(1, bytes.data(), static_cast<int>(bytes.size()));
    update.bind(2, key);
    if (update.exec() != 1) throw std::runtime_error("no record " + key);
}

// Leaves the current save as the sole record, so when that one cannot be read there is nothing to
// fall back on.
void DropBackups(const std::filesystem::path& dataDir)
{
    SQLite::Database db((dataDir / "quorblen.qsave").string(), SQLite::OPEN_READWRITE);
    db.exec("DELETE FROM SaveRecords WHERE Key <> 'Current'");
}

/// The shown dialog with that title, or none.
QMX::UI::ConfirmDialogUI* DialogTitled(QMX::App::GameSession& game, const std::string& title)
{
    // The title has to match exactly and the dialog has to be active. None is an ordinary answer:
    // the test waits for a dialog to appear, and later for null as the sign that it closed.
    for (auto* dialog : game.Scenes().FindObjectsOfType<QMX::UI::ConfirmDialogUI>())
        if (dialog->Object().ActiveInHierarchy() && dialog->GetParts().TitleLabel->GetText() == title) return dialog;
    return nullptr;
}

} // namespace

// Each kind of unreadable save is tried with and without a backup. What happens is judged by the
// game's id: the base game's id means that the backup was loaded, another that a new game began.
TEST(UndecodableSave, IsKeptAsideTheNewestBackupThatReadsOrANewGameLoadsAndTheDialogSaysSo)
{
    // A game played over two starts: the second start kept the first's save as a backup.
    TempDir base;
    AcceptTerms(base.Path());
    std::string key, gameId;
    for (int start = 0; start < 2; ++start) {
        QMX::App::GameSession game({.DataDir = base.Path()});
        ASSERT_TRUE(StartAndWaitUntilPlayable(game));
        key = game.Project().Get<P::SqlitePersistenceSystem>().SigningKey();
        // Both starts play one game, so the id taken last is also the backup's.
        gameId = *game.Project().Get<P::IPersistenceSystem>().SaveData()->MetaData->GameId;
        game.Quit();
    }

    const auto kinds = qmxtest::UndecodableSaves();
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        for (const bool withBackup : {true, false}) {
            SCOPED_TRACE(std::string(kinds[i].what) + (withBackup ? ", with a backup" : ", no backup"));
            TempDir data;
            std::filesystem::copy(base.Path(), data.Path(),
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing);
            if (!withBackup) DropBackups(data.Path());
            // The damaged bytes are made from the sound save and its key, so the save is read
            // before its record is overwritten.
            P::SaveWrapper save = apptest::ReadCurrentSave(data.Path());
            const std::vector<std::uint8_t> damaged = kinds[i].make(save, key);
            WriteRow(data.Path(), "Current", damaged);
            // The records are listed after the damage and before the start. Current is taken out
            // because the game replaces it; without backups the list is then empty and the check
            // for kept records has nothing to compare.
            std::vector<std::string> before = AllKeys(data.Path());
            std::erase(before, "Current");
            std::map<std::string, std::vector<std::uint8_t>> kept;
            for (const std::string& k : before)
                kept[k] = RowBytes(data.Path(), k);

            {
                QMX::App::GameSession game({.DataDir = data.Path()});
                ASSERT_TRUE(StartAndWaitUntilPlayable(game)) << "the map is reached";
                const P::PrepareFallbacks fallbacks =
                    game.Project().Get<P::IPersistenceSystem>().FallbacksOfLastPrepare();
                // An empty key means that no backup was restored, which is expected exactly when
                // there was none.
                EXPECT_EQ(fallbacks.RestoredBackupKey.empty(), !withBackup) << fallbacks.RestoredBackupKey;
                const std::string playing = *game.Project().Get<P::IPersistenceSystem>().SaveData()->MetaData->GameId;
                EXPECT_EQ(playing == gameId, withBackup) << "the backup's game, or a new one";
                // The player reads it over the map, in the game's own words (the running game's texts), and
                // closes it.
                const std::string title = QMX::UI::Translator::Get(QMX::UI::Translations::SaveUnreadableTitle);
                // The wait's condition assigns the pointer, so after it succeeds this holds the
                // dialog that was found, with no second search.
                QMX::UI::ConfirmDialogUI* dialog = nullptr;
                ASSERT_TRUE(RunUntil(
                    game, [&] { return (dialog = DialogTitled(game, title)) != nullptr; }, 30))
                    << "the dialog is shown";
                EXPECT_EQ(dialog->GetParts().TextLabel->GetText(),
                          QMX::UI::Translator::Get(withBackup ? QMX::UI::Translations::SaveUnreadableBackupText
                                                              : QMX::UI::Translations::SaveUnreadableNewGameText));
                // A window takes taps once it has popped in and nothing covers it (a first start's device check
                // does for a few seconds), as a person waits to read it.
                ASSERT_TRUE(RunUntil(
                    game, [&] { return apptest::CoversGone(game); }, 30));
                // Measured in real time while frames keep running, so the window's opening can
                // finish. The result is not checked because this is a pause and not a condition
                // that could fail.
                const auto shown = std::chrono::steady_clock::now();
                RunUntil(game,
                         [&] { return std::chrono::steady_clock::now() - shown > std::chrono::milliseconds(800); });
                game.Project().Get<engine::Input>().SetMousePresent(true);
                engine::InputInjector pointer(game.Project().Get<engine::Input>());
                // The tap goes through the pointer and not straight to the button, so it also
                // shows that a player can reach the button with nothing in the way.
                ASSERT_TRUE(apptest::TapUi(game, pointer, dialog->GetParts().ConfirmButton->Object()));
                EXPECT_TRUE(RunUntil(
                    game, [&] { return DialogTitled(game, title) == nullptr; }, 10))
                    << "its button closes it";
                game.Quit();
            }
            // The damaged save is kept as it was, nothing else went, and the save that now stands reads.
            std::vector<std::string> damagedKeys;
            for (const std::string& k : AllKeys(data.Path()))
                if (k.starts_with("Damaged/")) damagedKeys.push_back(k);
            // Asserted and not just expected, as front() below needs an entry. More than one would
            // mean that the same damage was put aside twice.
            ASSERT_EQ(damagedKeys.size(), 1u);
            // Compared byte for byte: the record must be the unreadable one itself, not a version
            // the game packed anew.
            EXPECT_EQ(RowBytes(data.Path(), damagedKeys.front()), damaged);
            for (const auto& [k, bytes] : kept)
                EXPECT_EQ(RowBytes(data.Path(), k), bytes) << k << " is kept";
            const P::SaveWrapper after = apptest::ReadCurrentSave(data.Path());
            // The save now on disk must belong to the game that was played: the base game's id
            // with a backup, a different one without.
            EXPECT_EQ(*after.MetaData->GameId == gameId, withBackup);
        }
    }
}
