#pragma once
/// Steps the camera and the map through every region of the atlas in order of region id, opening each on the
/// way, by its own buttons or by itself every two seconds.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/tasks/Cancellation.hpp"
#include "engine/tasks/Task.hpp"

namespace engine {
class Scene;
class SignalBus;
class Text;
} // namespace engine

namespace QMX::World {
class IAtlas;
class IRegionInformation;
class IWorld;
class StrategicMap;
} // namespace QMX::World

namespace QMX::DevTools {

class DebugRegionExplorer final : public engine::Component
{
public:
    /// Seconds between two regions of the automatic switch.
    static constexpr float AutoSwitchSeconds = 2.0f;

    explicit DebugRegionExplorer(engine::SignalBus& bus) : bus_(bus) {}

    /// The explorer's template: its canvas with the label and the previous, automatic and next buttons, over
    /// the game's interface. The explorer is not initialised yet.
    static DebugRegionExplorer& Create(engine::Scene& scene, engine::SignalBus& bus);

    /// Once entered, for the rest of the run, every region's production chain is the one of tier 0.
    static bool Enabled();

    void SetLabel(engine::Text* label) { label_ = label; }
    void Initialize(const World::IAtlas& atlas, World::IWorld& world);
    void SwitchToRegion(std::size_t orderedIndex);
    void NextRegion();
    void PreviousRegion();
    /// Starts the automatic switch, or stops the one that runs.
    void AutoSwitch();

    bool IsAutoSwitching() const { return autoSwitcher_ != nullptr; }
    std::size_t CurrentlyExploredRegionIndex() const { return currentlyExploredRegionIndex_; }
    const std::vector<const World::IRegionInformation*>& OrderedRegions() const { return orderedRegions_; }
    /// "{index}/{count}\n[#{id}] {name}", the index counted from 1.
    static std::string LabelText(std::size_t index, std::size_t count, int32_t regionId, const std::string& name);

protected:
    void OnDestroy() override;

private:
    engine::Task<> AutoSwitchLoop(engine::CancellationToken token);
    void RefreshLabel();

    engine::SignalBus& bus_;
    engine::Text* label_ = nullptr;
    const World::IAtlas* atlas_ = nullptr;
    World::IWorld* world_ = nullptr;
    World::StrategicMap* map_ = nullptr;
    std::map<int32_t, const World::IRegionInformation*> regions_;
    std::vector<const World::IRegionInformation*> orderedRegions_;
    std::size_t currentlyExploredRegionIndex_ = 0;
    std::unique_ptr<engine::CancellationTokenSource> autoSwitcher_;
};

} // namespace QMX::DevTools
