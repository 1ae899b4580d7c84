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

/// Finds its timer as the part starts, holds it from its share on while the part runs, lets it go at the end.
template <class Timed> class PauseBeforeFinishScript : public ITutorialScript
{
public:
    void OnStart() final;
    void Update() final;
    void OnEnd() final;

protected:
    PauseBeforeFinishScript(engine::Container& container, const char* name, const char* what);
    virtual Timed* Find() = 0;
    virtual void Hold(Timed& timed) = 0;
    virtual void Release(Timed& timed) = 0;

    ITutorialGameLookup& lookup_;

private:
    const char* name_;
    const char* what_;
    engine::Ref<Timed> timed_;
};

class PauseBuildingConstructionBeforeFinish final : public PauseBeforeFinishScript<MapObjects::Purchasable>
{
public:
    static constexpr float PausePercent = 0.9f;
    explicit PauseBuildingConstructionBeforeFinish(engine::Container& container);

private:
    MapObjects::Purchasable* Find() override;
    void Hold(MapObjects::Purchasable& construction) override;
    void Release(MapObjects::Purchasable& construction) override;
};

class PauseExtractorBeforeFinish final : public PauseBeforeFinishScript<MapObjects::ProductExtractor>
{
public:
    static constexpr float PausePercent = 0.75f;
    explicit PauseExtractorBeforeFinish(engine::Container& container);

private:
    MapObjects::ProductExtractor* Find() override;
    void Hold(MapObjects::ProductExtractor& extractor) override;
    void Release(MapObjects::ProductExtractor& extractor) override;
};

/// Pauses only above the share (the others pause from it on).
class PauseAutoUnloadBeforeFinish final : public PauseBeforeFinishScript<MapObjects::StorageBufferUnloader>
{
public:
    static constexpr float PausePercent = 0.75f;
    explicit PauseAutoUnloadBeforeFinish(engine::Container& container);

private:
    MapObjects::StorageBufferUnloader* Find() override;
    void Hold(MapObjects::StorageBufferUnloader& unloader) override;
    void Release(MapObjects::StorageBufferUnloader& unloader) override;
};

} // namespace QMX::Guidance
