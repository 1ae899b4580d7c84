/*
 * Checks that a scenario component hands its save text to the persistence store only when there is
 * real text, and logs that it did. Each case adds the component to a new scene with a stub store
 * and a memory sink, then looks at the store's override, the number of times it was set and the
 * captured log lines. A separate test covers the label text of the region explorer.
 */
#include "devtools/scenarios/ScenarioSystem.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "devtools/scenarios/DebugRegionExplorer.hpp"
#include "engine/log/Log.hpp"
#include "engine/log/MemorySink.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "persistence/store/IPersistenceSystem.hpp"

namespace {

using QMX::DevTools::ScenarioAsset;
using QMX::DevTools::ScenarioSystem;

/// Keeps only the override; nothing else of the store is asked.
class OverrideOnly final : public QMX::Persistence::IPersistenceSystem
{
public:
    engine::Event<IPersistenceSystem&, const QMX::Persistence::SaveWrapper&>& SaveCompleted() override
    {
        return saved_;
    }
    QMX::Persistence::SaveWrapper* SaveData() override { return nullptr; }
    engine::Task<> PrepareLoad() override { co_return; }
    void ExecuteLoad() override {}
    void MarkAsNewGame() override {}
    engine::Task<std::string> GetSaveBase64(QMX::Persistence::SerializationThreadMode) override
    {
        co_return "UEFDSw==";
    }
    const std::string& SaveBase64Override() const override { return override_; }
    void SetSaveBase64Override(std::string base64) override
    {
        override_ = std::move(base64);
        // Counting the calls lets the test tell "never set" from "set to an empty string", which
        // the stored text alone cannot show.
        ++sets;
    }
    engine::Task<> OverrideCurrentSave(std::unique_ptr<QMX::Persistence::SaveWrapper>, bool) override { co_return; }
    engine::Task<> ResetSave() override { co_return; }
    bool IsAutoSaveEnabled() const override { return false; }
    void SetIsAutoSaveEnabled(bool) override {}
    bool IsForceDisabled() const override { return false; }
    void SetIsForceDisabled(bool) override {}
    engine::Task<> Save(QMX::Persistence::CloudSyncMode, QMX::Persistence::SerializationThreadMode,
                        QMX::Persistence::SaveSyncBlockingMode) override
    {
        co_return;
    }
    const std::vector<std::string>& RepairsOfLastLoad() const override { return repairs_; }

    int sets = 0;

private:
    engine::Event<IPersistenceSystem&, const QMX::Persistence::SaveWrapper&> saved_;
    std::string override_;
    std::vector<std::string> repairs_;
};

} // namespace

TEST(ScenarioSystem, OnlyAScenarioWithTextSetsTheOverrideAndSaysSo)
{
    struct Case
    {
        const char* what;
        // The component accepts a missing asset, so the absence of a scenario is a normal input
        // and not an error.
        std::optional<ScenarioAsset> asset;
        bool sets;
    } const cases[] = {
        {"no scenario", std::nullopt, false},
        {"an empty text", ScenarioAsset{"Empty", ""}, false},
        {"only whitespace", ScenarioAsset{"Blank", " \n\t  \r\n"}, false},
        {"a packed save", ScenarioAsset{"LateGame", "UEFDSw=="}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new sink for each case keeps a line logged by an earlier case from satisfying this
        // one.
        auto sink = std::make_shared<engine::MemorySink>();
        engine::Log::AddSink(sink, engine::LogLevel::Verbose);
        OverrideOnly store;
        engine::SceneManager scenes;
        // The component does its work while it is being added: no frame is run, and the sink is
        // removed straight afterwards.
        scenes.CreateScene("Bootstrap").CreateObject("ScenarioSystem").AddComponent<ScenarioSystem>(store, c.asset);
        // Detached before the checks so that later log output stays out. The shared pointer keeps
        // the captured messages readable.
        engine::Log::RemoveSink(sink);
        EXPECT_EQ(store.sets, c.sets ? 1 : 0);
        // The asset may be dereferenced only because each case that expects a set also has one.
        EXPECT_EQ(store.SaveBase64Override(), c.sets ? c.asset->Base64 : "");
        // Any matching line is enough. With no asset the search uses "-" as the name, and no such
        // line may appear either.
        bool told = false;
        for (const auto& line : sink->Messages())
            told |=
                line.find("Scenario available: " + (c.asset ? c.asset->Name : std::string("-"))) != std::string::npos;
        EXPECT_EQ(told, c.sets);
    }
}

TEST(DebugRegionExplorer, TheLabelCountsFromOneAndNamesTheRegion)
{
    // Only the position is shifted for display: index 2 of 250 reads "3/250". The region number
    // 1234 is printed as given.
    EXPECT_EQ(QMX::DevTools::DebugRegionExplorer::LabelText(2, 250, 1234, "Lyon"), "3/250\n[#1234] Lyon");
    EXPECT_EQ(QMX::DevTools::DebugRegionExplorer::LabelText(0, 1, 7, "Ghent"), "1/1\n[#7] Ghent");
}
