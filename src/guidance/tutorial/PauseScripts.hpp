#pragma once

/// Step scripts that hold a timer just before it finishes, so that the lesson can explain it, and let it go on
/// at the part's end without catching up the time it stood still.

#include "engine/scene/Ref.hpp"
#include "guidance/tutorial/TutorialScripts.hpp"

namespace engine {
class Container;
}

namespace QMX::MapObjects {
class ProductExtractor;
class Purchasable;
class StorageBufferUnloader;
} // namespace QMX::MapObjects

namespace QMX::Guidance {

class ITutorialGameLookup;

class PauseBuildingConstructionBeforeFinish final : public ITutorialScript
{
public:
    static constexpr float PausePercent = 0.9f;
    explicit PauseBuildingConstructionBeforeFinish(engine::Container& container);
    void OnStart() override;
    void Update() override;
    void OnEnd() override;

private:
    void PauseCheck();
    ITutorialGameLookup& lookup_;
    engine::Ref<MapObjects::Purchasable> purchasable_;
};

class PauseExtractorBeforeFinish final : public ITutorialScript
{
public:
    static constexpr float PausePercent = 0.75f;
    explicit PauseExtractorBeforeFinish(engine::Container& container);
    void OnStart() override;
    void Update() override;
    void OnEnd() override;

private:
    void PauseCheck();
    ITutorialGameLookup& lookup_;
    engine::Ref<MapObjects::ProductExtractor> extractor_;
};

/// Pauses only above the share (the others pause from it on).
class PauseAutoUnloadBeforeFinish final : public ITutorialScript
{
public:
    static constexpr float PausePercent = 0.75f;
    explicit PauseAutoUnloadBeforeFinish(engine::Container& container);
    void OnStart() override;
    void Update() override;
    void OnEnd() override;

private:
    void PauseCheck();
    ITutorialGameLookup& lookup_;
    engine::Ref<MapObjects::StorageBufferUnloader> unloader_;
};

} // namespace QMX::Guidance
