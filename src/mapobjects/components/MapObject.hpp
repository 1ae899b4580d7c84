#pragma once

/// The one map-object component of every building, city and vehicle; its functional siblings find it by type.

#include <optional>
#include <string>

#include "core/shared/IIdentifiable.hpp"
#include "core/shared/MapObjectSystem.hpp"
#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "mapobjects/definitions/MapObjectDefinitionInterfaces.hpp"
#include "persistence/records/MapObjectRecords.hpp"

namespace QMX::Core {
class IdentifiableSystem;
}

namespace QMX::MapObjects {

class MapObject;
using IMapObjectRegistry = Core::IMapObjectSystemManipulation<MapObject>;

class MapObject : public engine::Component, public Core::IIdentifiable
{
public:
    MapObject() = default;
    MapObject(IMapObjectRegistry& registry, Core::IdentifiableSystem& ids) : registry_(&registry), ids_(&ids) {}

    /// A new object: stores id and definition, then registers in both registries.
    virtual void Initialize(const std::string& id, const IMapObjectDefinition& definition);
    /// A loaded object: restores name, world position and local rotation first.
    virtual void Initialize(const Persistence::MapObjectSaveModel& saveModel, const IMapObjectDefinition& definition);
    /// Id, scene object name, world position and local rotation.
    virtual Persistence::MapObjectSaveModel SaveSceneObject() const;

    std::string Id() const override { return id_; }
    void SetId(std::string id) { id_ = std::move(id); }
    std::string ObjectName() const override;
    /// The definition's translated name.
    virtual std::string Name() const;
    virtual std::string Icon() const = 0;
    virtual bool ShouldDisplayUpgradableTab() const = 0;
    virtual bool CanBeOpened() const = 0;
    engine::Vec3 Position() const;
    const IMapObjectDefinition* MapObjectDefinitionData() const { return definition_; }
    /// The position on the game plane as of the last frame; none before the first frame.
    const std::optional<engine::Vec2>& Geometry() const { return geometry_; }
    std::string ToString() const { return "MapObject_" + id_; }

    /// The sibling component of that type, or none.
    template <class T> T* GetSibling() const { return GetComponent<T>(); }

protected:
    void Inject(engine::Container& container) override;
    void Update() override;
    void OnDestroy() override;

private:
    void Register();

    IMapObjectRegistry* registry_ = nullptr;
    Core::IdentifiableSystem* ids_ = nullptr;
    std::string id_;
    const IMapObjectDefinition* definition_ = nullptr;
    std::optional<engine::Vec2> geometry_;
    std::optional<engine::Vec3> lastPosition_;
    bool registered_ = false;
};

} // namespace QMX::MapObjects
