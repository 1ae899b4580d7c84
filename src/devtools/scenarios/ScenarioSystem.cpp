/*
 * Passes a stored scenario to the persistence system as its save override, all within the
 * constructor. In the other direction it fetches the current save as Base64 text and hands it to a
 * callback.
 */
#include "devtools/scenarios/ScenarioSystem.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>

#include "engine/assets/AssetStore.hpp"
#include "engine/log/Log.hpp"
#include "engine/tasks/Task.hpp"
#include "persistence/store/IPersistenceSystem.hpp"

namespace QMX::DevTools {

namespace {

const engine::Logger kLog{"Scenario"};

// An empty text counts as blank too. The characters are taken as unsigned because isspace is
// undefined for negative values.
bool IsBlank(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// The callback is taken by value so that it lives in the coroutine until the text is ready. The
// persistence system is only referenced and must outlive the wait.
engine::Task<> HandSaveString(Persistence::IPersistenceSystem& persistence,
                              std::function<void(const std::string&)> callback)
{
    engine::Task<std::string> text = persistence.GetSaveBase64(Persistence::SerializationThreadMode::MainThread);
    const std::string base64 = co_await text;
    if (callback) callback(base64);
}

} // namespace

ScenarioSystem::ScenarioSystem(Persistence::IPersistenceSystem& persistence,
                               std::optional<ScenarioAsset> scenarioToLoad)
    : persistence_(persistence), scenarioToLoad_(std::move(scenarioToLoad))
{
    if (!scenarioToLoad_ || IsBlank(scenarioToLoad_->Base64)) return;
    persistence_.SetSaveBase64Override(scenarioToLoad_->Base64);
    kLog.Information("Scenario available: {Scenario}", scenarioToLoad_->Name);
}

std::optional<ScenarioAsset> ScenarioSystem::ReadAsset(const engine::AssetStore& assets, const std::string& path)
{
    if (!assets.Exists(path)) return std::nullopt;
    // The name is the file name without folder or extension: "Scenarios/Scenario.txt" becomes
    // "Scenario".
    return ScenarioAsset{std::filesystem::path(path).stem().string(), assets.ReadText(path)};
}

void ScenarioSystem::CreateSaveString(std::function<void(const std::string&)> callback)
{
    HandSaveString(persistence_, std::move(callback)).Forget();
}

} // namespace QMX::DevTools
