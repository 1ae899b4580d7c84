// The real game started on a save of an older format (game data version 32): the start brings it up to date
// step by step, and the game plays on with what the steps changed. A player at the region's first level, in the
// middle of the upgrade lesson the older version taught there, goes on with the factory lesson that replaced it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ProgramRunner.hpp"
#include "SavedGame.hpp"
#include "SessionSteps.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "core/contracts/Tutorial.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "engine/di/Container.hpp"
#include "engine/log/Log.hpp"
#include "engine/log/MemorySink.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "persistence/container/SaveWrapperPacked.hpp"
#include "persistence/store/SqlitePersistenceSystem.hpp"
#include "world/strategic/RegionLevelingData.hpp"

using apptest::RunUntil;
using apptest::TempDir;
namespace P = QMX::Persistence;

namespace {

constexpr const char* OldLesson = "BuildingUpgradesTutorial";
constexpr const char* NewLesson = "ProcessorConstructionTutorial";
/// The lessons of a first session that come before the first level.
constexpr const char* FirstLessons[] = {"CameraBasicsTutorial",         "RegionSelectionTutorial",
                                        "BuildingConstructionTutorial", "ExtractorProductionTutorial",
                                        "ExtractorDeliveryTutorial",    "ProductOrdersTutorial"};

/// Everything the game logged at information level and above while it lived.
class Logged
{
public:
    Logged() { engine::Log::AddSink(sink_, engine::LogLevel::Information); }
    ~Logged() { engine::Log::RemoveSink(sink_); }
    bool Said(const std::string& part) const
    {
        for (const std::string& line : sink_->Messages())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

private:
    std::shared_ptr<engine::MemorySink> sink_ = std::make_shared<engine::MemorySink>();
};

std::optional<std::string> RunningLesson(QMX::App::GameSession& game)
{
    engine::Scene* scene = game.Scenes().GetSceneByName("MainScene");
    const auto* tutorial = scene ? scene->GetContainer()->TryGet<QMX::Core::ITutorialState>() : nullptr;
    return tutorial ? tutorial->CurrentTutorial() : std::nullopt;
}

} // namespace

TEST(OldSaveProgram, AVersion32SaveIsBroughtUpToDateAndPlaysOnWithTheLessonThatReplacedItsOwn)
{
    const apptest::KeepLessons keep; // the lessons are this test's subject
    TempDir data;
    apptest::AcceptTerms(data.Path());
    std::string key;
    {
        QMX::App::GameSession game({.DataDir = data.Path()});
        ASSERT_TRUE(apptest::StartAndWaitUntilPlayable(game));
        key = game.Project().Get<P::SqlitePersistenceSystem>().SigningKey();
        game.Quit();
    }
    // The same game as the older version wrote it: at the first level, in the middle of the upgrade lesson.
    {
        P::SaveWrapper save = apptest::ReadCurrentSave(data.Path());
        save.MetaData->GameDataVersion = 32;
        auto& level = *apptest::PlayedRegion(*save.Model()).LevelData;
        level.Level = 1;
        level.CurrentExperience = QMX::World::RegionLevelingData::GetRequiredAccumulatedExperienceForLevel(1);
        auto& lessons = *save.Model()->TutorialSystem;
        lessons.FinishedTutorials->clear();
        for (const char* done : FirstLessons)
            lessons.FinishedTutorials->push_back(std::string(done));
        lessons.CurrentTutorial = std::string(OldLesson);
        ASSERT_NO_THROW(apptest::WriteCurrentSave(data.Path(), save, key));
    }
    {
        const Logged log;
        QMX::App::GameSession game({.DataDir = data.Path()});
        ASSERT_TRUE(apptest::StartAndWaitUntilPlayable(game)) << "the map is reached";
        EXPECT_TRUE(log.Said("Starting migration, starting from ver: 32 to 34"));
        EXPECT_TRUE(log.Said("Migrating from save ver: 32 to 33"));
        EXPECT_TRUE(log.Said("Migrating from save ver: 33 to 34"));
        EXPECT_FALSE(log.Said("ver: 32 to 32")) << "a version-32 save skips the first step";
        EXPECT_TRUE(RunUntil(
            game, [&] { return RunningLesson(game) == NewLesson; }, 20))
            << "the factory lesson runs in place of the upgrade one: " << RunningLesson(game).value_or("none");
        EXPECT_TRUE(game.Project().Get<P::IPersistenceSystem>().RepairsOfLastLoad().empty());
        // And it keeps running: it is the lesson of this game now, not a passing state of the start.
        for (int i = 0; i < 120; ++i)
            game.RunFrame();
        EXPECT_EQ(RunningLesson(game), std::optional<std::string>(NewLesson));
        ASSERT_FALSE(QMX::Core::ExceptionHandler::HasCrashed());
        game.Quit();
    }
}
