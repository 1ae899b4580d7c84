#pragma once
/// A resource patch on the regional map: the area where one raw product is extracted, with its surface mesh,
/// its outline and highlight, and its collider, built from the patch outline when it starts.

#include <memory>
#include <string>

#include "core/geometry/geos/Geometry.hpp"
#include "engine/math/Vector.hpp"
#include "engine/render/Material.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"

namespace QMX::Economy {
class IProductDefinition;
}

namespace QMX::MapObjects {
class BuildingDefinition;
class ResourcePatchDefinition;
} // namespace QMX::MapObjects

namespace engine {
class SceneObject;
class SignalBus;
class Texture;
} // namespace engine

namespace QMX::World {

/// What one patch object is built from.
struct ResourceInformation
{
    const Economy::IProductDefinition* ExtractableProduct = nullptr;
    const MapObjects::ResourcePatchDefinition* Definition = nullptr;
    /// The plot, its centroid at the origin (km).
    std::shared_ptr<const Core::Geometry> GeometryLocal;
    engine::Vec2 WorldAnchor{};
    std::string Name;
    std::string ReservationId;
    /// The definition's tile atlas, read; none shows the product's tint alone.
    std::shared_ptr<engine::Texture> Tiles;
};

class ResourcePatch final : public engine::Component
{
public:
    static constexpr float FadeWidthKm = 5, BackgroundBufferKm = 5, BackgroundFadeWidthKm = 4;
    static constexpr float QuadSizeKm = 2.5f, QuadStep = 1;
    static constexpr float OutlineWidth = 0.7f;
    static constexpr int SortingOrder = 2;

    explicit ResourcePatch(ResourceInformation info, engine::SignalBus* bus = nullptr)
        : info_(std::move(info)), bus_(bus)
    {}

    /// Builds the patch template's tree on `object`: renderer, collider, "Highlight" with its outline,
    /// "Background"; then the patch itself, following building placement on `bus` when there is one.
    static ResourcePatch& Create(engine::SceneObject& object, ResourceInformation info,
                                 engine::SignalBus* bus = nullptr);

    const ResourceInformation& Info() const { return info_; }
    const std::string& ReservationId() const { return info_.ReservationId; }
    void SetReservationId(std::string id) { info_.ReservationId = std::move(id); }
    const Economy::IProductDefinition* ExtractableProduct() const { return info_.ExtractableProduct; }
    bool IsScattered() const;

    /// Shows the highlight when the building placed extracts this patch's product.
    void OnBeginBuilding(const Economy::IProductDefinition* extractedByPlacedBuilding);
    /// The same for the definition of the building being placed: only an extractor of this product.
    void OnBeginBuilding(const MapObjects::BuildingDefinition* placed);
    void OnEndBuilding();

    /// The patch surface colour of a product: steady per product id.
    static engine::Color ProductColor(const std::string& productId);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    ResourceInformation info_;
    engine::SignalBus* bus_;
    engine::SceneObject* highlight_ = nullptr;
    engine::Subscription onBegin_, onEnd_;
};

} // namespace QMX::World
