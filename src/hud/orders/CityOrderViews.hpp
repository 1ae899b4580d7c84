#pragma once

/// A city's order wherever the city shows: the compact card under its plate on the regional map, and the full
/// card (or the plain "no order" label) in its details.

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "hud/orders/ProductOrderViews.hpp"
#include "mapobjects/components/MapObject.hpp"

namespace engine {
class Container;
}
namespace QMX::MapObjects {
struct CityViewLibrary;
}
namespace QMX::World {
class IWorld;
}

namespace QMX::Hud {

/// Keeps the city's order card under its plate for as long as the order is registered.
class CityMapView final : public engine::Component
{
public:
    /// Without services a custom order's card never fades in (no progress to read).
    CityMapView(engine::SignalBus& bus, engine::SceneObject& cardHost, const OrderViewServices* services = nullptr)
        : bus_(bus), cardHost_(&cardHost), services_(services)
    {}
    void Initialize(MapObjects::MapObject& city);
    ProductOrderMapView* SpawnedProductOrderView() const { return card_.Get(); }

protected:
    void OnDestroy() override;

private:
    void Spawn(Economy::ProductOrder& order);
    void Despawn();

    engine::SignalBus& bus_;
    engine::SceneObject* cardHost_;
    const OrderViewServices* services_;
    engine::Ref<MapObjects::MapObject> city_;
    engine::Ref<ProductOrderMapView> card_;
    engine::Subscription onRegistered_, onUnregistered_;
};

/// The city's details content: its order card with the deliver and claim actions, or a plain label.
class CityDetailsView final : public engine::Component
{
public:
    CityDetailsView(const OrderViewServices& services, engine::SceneObject& cardHost,
                    engine::SceneObject& cityLabelContainer)
        : services_(services), cardHost_(&cardHost), label_(&cityLabelContainer)
    {}
    void Initialize(MapObjects::MapObject& city);
    ProductOrderDetailsView* SpawnedProductOrderView() const { return card_.Get(); }

    void LateUpdate() override { UpdateLabelVisibility(); }

protected:
    void OnDestroy() override;

private:
    void Spawn(Economy::ProductOrder& order);
    void UpdateLabelVisibility();

    const OrderViewServices& services_;
    engine::SceneObject* cardHost_;
    engine::SceneObject* label_;
    engine::Ref<MapObjects::MapObject> city_;
    engine::Ref<ProductOrderDetailsView> card_;
    engine::Subscription onRegistered_, onUnregistered_;
};

struct CityOrderViews
{
    /// The city's details under `host`.
    static CityDetailsView& BuildDetails(engine::SceneObject& host, MapObjects::MapObject& city,
                                         const OrderViewServices& services);
    /// Gives the city plates their order cards and the cities their details, for cities made from now on.
    static void Extend(MapObjects::CityViewLibrary& library, engine::SignalBus& bus, const OrderViewServices& services);
    /// Extends the scene's city views with the HUD's order views, which `owner` keeps alive. Returns their
    /// services, for what the HUD makes later: the dialogs.
    static OrderViewServices& Attach(engine::Container& context, World::IWorld* world, engine::SceneObject& owner);
};

} // namespace QMX::Hud
