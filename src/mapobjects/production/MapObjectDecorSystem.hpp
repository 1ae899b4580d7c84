#pragma once

/// The small visual kit that marks things on the regional map: highlights, the range circle, the road line, the
/// flight arc and the flying glob of shared experience. Whoever spawns a piece owns it and destroys it.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/behaviours/AnimationCurve.hpp"
#include "engine/math/Vector.hpp"
#include "engine/render/Material.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/production/Fireworks.hpp"

namespace engine {
class IFrameClock;
class SceneObject;
class Scene;
} // namespace engine

namespace QMX::Core {
class ISharedResources;
} // namespace QMX::Core

namespace QMX::MapObjects {

/// Asks to fly a shared-experience glob from one point to another.
struct ExpShareEffectEmitRequestSignal
{
    engine::Vec3 StartPosition;
    engine::Vec3 ReceivePosition;
    float GlobletSize = 0;
};

/// A road path between two map points, answered later; none when no path exists.
class IRoadPathSearch
{
public:
    virtual ~IRoadPathSearch() = default;
    virtual void FindPath(engine::Vec3 start, engine::Vec3 end,
                          std::function<void(std::optional<std::vector<engine::Vec3>>)> done) = 0;
};

/// The materials the pieces are drawn with (the art's choice).
struct MapObjectDecorLibrary
{
    std::shared_ptr<engine::Material> ObjectSelection;
    std::shared_ptr<engine::Material> TargetHighlight;
    std::shared_ptr<engine::Material> RangeIndicator;
    std::shared_ptr<engine::Material> RoadLineConnection;
    std::shared_ptr<engine::Material> ParabolicIndicator;
    std::shared_ptr<engine::Material> SharedExperience;
    FireworksSets Fireworks;
    /// The glob's speed over its flight, a factor of its speed.
    Core::AnimationCurve SharedExperienceSpeed{{{0, 1}, {1, 1}}};
};

/// A glob of shared experience, its trail set by its size; a parabolic movement animator flies it.
class SharedExpGlob final : public engine::Component
{
public:
    void SetSize(float size)
    {
        trailWidth_ = TrailWidthFor(size);
        trailTime_ = TrailTimeFor(size);
    }
    float TrailWidth() const { return trailWidth_; }
    float TrailTime() const { return trailTime_; }

    /// Trail width 1 + 4·s and time 0.1 + 0.4·s seconds, s = the size clamped to 0..20 over 20.
    static float TrailWidthFor(float size);
    static float TrailTimeFor(float size);

private:
    float trailWidth_ = 1, trailTime_ = 0.1f;
};

class MapObjectDecorSystem final : public engine::Component
{
public:
    static constexpr float ExpShareArcHeight = 70;
    static constexpr float ExpShareSpeed = 300;
    static constexpr int ParabolaPoints = 51;

    /// The sparkles of a level-up take this shared colour when the shared resources are given.
    static constexpr const char* LevelUpColourKey = "UpgradableColor";

    MapObjectDecorSystem(MapObjectDecorLibrary library, engine::SignalBus* bus, IRoadPathSearch* roads,
                         const engine::IFrameClock* frames, Core::ISharedResources* shared = nullptr)
        : library_(std::move(library)), bus_(bus), roads_(roads), frames_(frames), shared_(shared)
    {}

    engine::SceneObject& SpawnObjectSelectionHighlight(engine::SceneObject& parent, float scaleFactor);
    engine::SceneObject& SpawnEntranceMissionIndicator(engine::SceneObject& parent, float scaleFactor);
    engine::SceneObject& SpawnTargetHighlight(engine::SceneObject& parent, float scaleFactor);
    /// A plane of scale range / 5 spans twice the range; free when no parent is given.
    engine::SceneObject& SpawnRangeIndicator(float range, engine::SceneObject* parent, bool animated);
    engine::SceneObject& SpawnRoadLineConnection(engine::Vec3 startPoint, engine::Vec3 endPoint);
    engine::SceneObject& SpawnParabolicTargetIndicator(engine::Vec3 startPoint, engine::Vec3 endPoint, float height,
                                                       float paraboleThickness, engine::Color paraboleColor);
    engine::SceneObject& SpawnSharedExpIndicator(engine::Vec3 startPoint, engine::Vec3 endPoint, float height,
                                                 float size, float speed);
    /// Sparkles over the parent's world position, with the dust child "EndBuildingEffect" only when asked; the
    /// emitters take the x and y of `scale`. The caller destroys it.
    engine::SceneObject& SpawnBuildingLevelupEffect(engine::SceneObject& parent, engine::Vec3 scale, bool showDust);
    /// The fireworks set the city visualisers play when their region's level rises.
    Fireworks& FireworksSet();

    /// The point at t of an arc of the given height between two points, lifted towards the viewer (−z).
    static engine::Vec3 Parabola(engine::Vec3 start, engine::Vec3 end, float height, float t);

protected:
    void Start() override;
    void OnDestroy() override { onRequest_ = {}; }

private:
    engine::SceneObject& FlatPiece(engine::SceneObject* parent, const char* name,
                                   const std::shared_ptr<engine::Material>& material, engine::Vec3 scale,
                                   engine::Vec3 localPosition);

    MapObjectDecorLibrary library_;
    engine::SignalBus* bus_;
    IRoadPathSearch* roads_;
    const engine::IFrameClock* frames_;
    Core::ISharedResources* shared_;
    engine::Subscription onRequest_;
    Fireworks* fireworks_ = nullptr;
};

/// The scene's one decor system. It is bound before the scene exists and placed at the root of the scene the first
/// time a regional map asks for it; a new scene gets a new one.
class MapObjectDecorSlot
{
public:
    MapObjectDecorSlot(MapObjectDecorLibrary library, engine::SignalBus* bus, IRoadPathSearch* roads,
                       const engine::IFrameClock* frames, Core::ISharedResources* shared = nullptr)
        : library_(std::move(library)), bus_(bus), roads_(roads), frames_(frames), shared_(shared)
    {}
    MapObjectDecorSystem& In(engine::Scene& scene);
    /// None until a regional map was composed in the current scene.
    MapObjectDecorSystem* Value() const { return system_.Get(); }

private:
    MapObjectDecorLibrary library_;
    engine::SignalBus* bus_;
    IRoadPathSearch* roads_;
    const engine::IFrameClock* frames_;
    Core::ISharedResources* shared_;
    engine::Ref<MapObjectDecorSystem> system_;
};

} // namespace QMX::MapObjects
