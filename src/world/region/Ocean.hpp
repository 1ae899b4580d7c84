#pragma once
/// What dresses the map beyond the regions: the ocean (meshed like a region's fog around the whole world's
/// border), the shore, the builder of the ocean pieces' colliders, the landmass, and the switch of the map
/// materials to their cheap variant on low video quality.

#include <memory>
#include <vector>

#include "core/shared/SharedEnums.hpp"
#include "engine/render/Material.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"
#include "world/regional/OwnedConsoleCommand.hpp"

namespace engine {
class ConsoleRegistry;
class Container;
class Scene;
} // namespace engine

namespace QMX::World {

class HiddenArea;
class IAtlas;

class Ocean final : public engine::Component
{
public:
    static constexpr float BufferZoneScale = 7, QualityKmResolution = 7;

    Ocean(IAtlas& atlas, engine::ConsoleRegistry* console) : atlas_(atlas), console_(console) {}

    HiddenArea* border = nullptr;
    bool splitMeshes = true;

    /// Shows the ocean for 1 and hides it for any other value.
    void ToggleWater(int isEnabled);

    void Start() override;
    void OnDestroy() override;

private:
    IAtlas& atlas_;
    engine::ConsoleRegistry* console_;
    engine::Subscription onMesh_;
    OwnedConsoleCommand command_;
};

class Shore final : public engine::Component
{
public:
    bool splitMeshes = true;
    void Start() override;
};

/// Builds one polygon collider per triangle on each child without one; nothing calls it at run time.
class OceanColliderFixup final : public engine::Component
{
public:
    void CreateColliders();
};

/// The world's land, for whoever asks the atlas through it; no behaviour.
class Landmass final : public engine::Component
{
public:
    explicit Landmass(IAtlas& atlas) : atlas(atlas) {}
    IAtlas& atlas;
};

class MaterialQualityHandler final : public engine::Component
{
public:
    static constexpr const char* LowQualityKeyword = "_LOWQUALITY";

    std::vector<std::shared_ptr<engine::Material>> watchedMaterials;

    /// "_LOWQUALITY" off above Low, on at VeryLow and Low.
    void ApplyQuality(Core::QmxVideoQuality quality);

    void Start() override;
    void OnDestroy() override;

private:
    engine::Subscription onQuality_;
};

/// The ocean objects of the main scene: "Ocean" with its fog, "Shore", "Landmass" and the quality handler.
struct OceanScene
{
    static Ocean& Build(engine::Scene& scene, engine::Container& container);
};

} // namespace QMX::World
