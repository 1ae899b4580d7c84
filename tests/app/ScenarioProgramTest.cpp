// A scenario the assets carry replaces the game's state at load when the configuration asks for one: the player
// of a fresh data folder finds the scenario's region and money, and the save written afterwards holds them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ProgramRunner.hpp"
#include "SavedGame.hpp"
#include "SessionSteps.hpp"
#include "core/shared/SharedEnums.hpp"
#include "engine/di/Container.hpp"
#include "engine/log/Log.hpp"
#include "engine/log/MemorySink.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/Text.hpp"
#include "hud/counters/ResourceCounters.hpp"
#include "persistence/container/SaveBase64.hpp"
#include "persistence/container/SaveWrapperPacked.hpp"
#include "persistence/store/SqlitePersistenceSystem.hpp"
#include "world/atlas/RegionInformation.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/IWorld.hpp"

using apptest::AcceptTerms;
using apptest::RunUntil;
using apptest::StartAndWaitUntilPlayable;
using apptest::TempDir;
namespace P = QMX::Persistence;

namespace {

constexpr int32_t kScenarioRegion = 1572;
constexpr double kScenarioMoney = 4321;

/// A copy of the game's assets (files linked, not copied) whose configuration loads scenarios, carrying
/// `scenario` as the bootstrap scene's one; the game's own files stay as they are.
std::filesystem::path AssetsWithScenario(const std::filesystem::path& into, const std::string& scenario)
{
    namespace fs = std::filesystem;
    const fs::path source = fs::path(QMX_SOURCE_DIR) / "assets";
    const fs::path assets = into / "assets";
    fs::copy(source, assets, fs::copy_options::recursive | fs::copy_options::create_hard_links);
    const fs::path config = assets / "Definitions" / "GameConfig" / "GameConfig.json";
    std::stringstream text;
    text << std::ifstream(config).rdbuf();
    std::string json = text.str();
    const std::string from = "\"saveDataLoadingMode\": 0", to = "\"saveDataLoadingMode\": 5";
    const auto at = json.find(from);
    if (at == std::string::npos) throw std::runtime_error("the configuration has no save-loading mode 0");
    json.replace(at, from.size(), to);
    fs::remove(config); // a link to the game's own file: write a file of its own
    std::ofstream(config) << json;
    fs::create_directories(assets / "Scenarios");
    std::ofstream(assets / "Scenarios" / "Scenario.txt") << scenario;
    return assets;
}

/// The played game of a first data folder, with the money and region the scenario is to have, as Base64.
std::string MakeScenario()
{
    TempDir base;
    AcceptTerms(base.Path());
    std::string key;
    {
        QMX::App::GameSession game({.DataDir = base.Path()});
        EXPECT_TRUE(StartAndWaitUntilPlayable(game));
        key = game.Project().Get<P::SqlitePersistenceSystem>().SigningKey();
        game.Quit();
    }
    P::SaveWrapper save = apptest::ReadCurrentSave(base.Path());
    P::SaveModel& model = *save.Model();
    int32_t region = 0;
    apptest::PlayedRegion(model, &region);
    if (region != kScenarioRegion) throw std::runtime_error("the played region is not the scenario's");
    apptest::SetMoney(model, kScenarioMoney);
    const P::SaveWrapperPacked packed(save, key);
    return P::ToBase64(packed.Blob());
}

std::string ShownMoney(QMX::App::GameSession& game)
{
    for (auto* money : game.Scenes().FindObjectsOfType<QMX::Hud::MoneyCounterViewModel>(true))
        return money->Object().GetComponent<engine::Text>()->GetText();
    return {};
}

} // namespace

TEST(ScenarioProgram, AScenarioTheAssetsCarryReplacesTheStateOfAFreshDataFolder)
{
    TempDir folder;
    const std::filesystem::path assets = AssetsWithScenario(folder.Path(), MakeScenario());

    TempDir data;
    AcceptTerms(data.Path());
    auto log = std::make_shared<engine::MemorySink>();
    engine::Log::AddSink(log, engine::LogLevel::Information);
    {
        QMX::App::GameSession game({.DataDir = data.Path(), .AssetsDir = assets});
        ASSERT_TRUE(StartAndWaitUntilPlayable(game));
        engine::Container& scene = *game.Scenes().GetSceneByName("MainScene")->GetContainer();
        const QMX::World::IStrategicRegion* current = scene.Get<QMX::World::IWorld>().CurrentRegion();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->Info().RegionId(), kScenarioRegion);
        EXPECT_TRUE(RunUntil(
            game, [&] { return ShownMoney(game) == "4.32a"; }, 20))
            << ShownMoney(game);
        game.Quit();
    }
    engine::Log::RemoveSink(log);
    std::string said;
    for (const std::string& line : log->Messages())
        said += line + "\n";
    EXPECT_NE(said.find("Scenario available: Scenario"), std::string::npos);
    EXPECT_NE(said.find("Loaded save state from scenario (mode: FromScenarioAlways)."), std::string::npos);
    // The scenario is now the folder's own game.
    const P::SaveWrapper after = apptest::ReadCurrentSave(data.Path());
    double money = -1;
    for (const auto& set : *after.Model()->CurrencySystem->CurrencySets)
        if (set && set->RegionId == kScenarioRegion && set->Currencies)
            if (const double* m = set->Currencies->Find(static_cast<int32_t>(QMX::Core::CurrencyType::Money)))
                money = *m;
    EXPECT_EQ(money, kScenarioMoney);
}
