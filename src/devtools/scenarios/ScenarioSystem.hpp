#pragma once
/// Lets a scene carry a stored save, a scenario, that the save store loads in place of the player's save when
/// the game configuration's save-loading mode asks for one.

#include <functional>
#include <optional>
#include <string>

#include "engine/scene/Component.hpp"

namespace engine {
class AssetStore;
}

namespace QMX::Persistence {
class IPersistenceSystem;
}

namespace QMX::DevTools {

/// A text asset: its name and the Base64 text of a packed save it holds.
struct ScenarioAsset
{
    std::string Name;
    std::string Base64;
};

class ScenarioSystem final : public engine::Component
{
public:
    /// The scenario the bootstrap scene carries, when the assets hold one.
    static constexpr const char* BootstrapScenarioPath = "Scenarios/Scenario.txt";

    /// Sets the store's override at once: it only counts while the store has not prepared its load yet.
    ScenarioSystem(Persistence::IPersistenceSystem& persistence, std::optional<ScenarioAsset> scenarioToLoad);

    /// The asset at `path` as a scenario; none when the assets do not hold it.
    static std::optional<ScenarioAsset> ReadAsset(const engine::AssetStore& assets, const std::string& path);

    /// Hands the Base64 text of the current save, packed on the main thread, to `callback` once it is ready:
    /// the text a scenario asset holds.
    void CreateSaveString(std::function<void(const std::string&)> callback);

    const std::optional<ScenarioAsset>& ScenarioToLoad() const { return scenarioToLoad_; }

private:
    Persistence::IPersistenceSystem& persistence_;
    std::optional<ScenarioAsset> scenarioToLoad_;
};

} // namespace QMX::DevTools
