/*
 * Gives a map object its identity and keeps it listed in the id system and the map-object registry
 * from initialisation to destruction. Both ways of initialising end in Register, and OnDestroy
 * undoes it. Update keeps a flat copy of the position for Geometry.
 */
#include "mapobjects/components/MapObject.hpp"

#include "core/shared/IdentifiableSystem.hpp"
#include "engine/di/Container.hpp"

namespace QMX::MapObjects {

void MapObject::Inject(engine::Container& container)
{
    // A registry given to the constructor is kept; the container only fills the gaps.
    if (!registry_) registry_ = container.TryGet<IMapObjectRegistry>(); // the HUD's own tests compose views without it
    if (!ids_) ids_ = container.TryGet<Core::IdentifiableSystem>();     // the HUD's own tests compose views without it
}

void MapObject::Register()
{
    // OnDestroy removes the entry by the id held then, so the id has to stay the same while
    // registered.
    if (ids_) ids_->RegisterIdentifiable(id_, *this);
    if (registry_) registry_->RegisterMapObject(*this);
    registered_ = true;
}

void MapObject::Initialize(const std::string& id, const IMapObjectDefinition& definition)
{
    // Id and definition are stored before registering, because Register files the object under id_
    // and hands it to the registry.
    id_ = id;
    definition_ = &definition;
    Register();
}

void MapObject::Initialize(const Persistence::MapObjectSaveModel& saveModel, const IMapObjectDefinition& definition)
{
    // Fields absent from the save leave the object as it is. Name and pose are set before the
    // registration at the end, so the registries receive an object already in place.
    if (saveModel.SceneObjectName) Object().SetName(*saveModel.SceneObjectName);
    if (saveModel.Position) Object().Transform().SetPosition(saveModel.Position->GetVector());
    if (saveModel.Rotation) Object().Transform().SetLocalRotation(saveModel.Rotation->GetQuaternion());
    Initialize(saveModel.Id.value_or(""), definition);
}

Persistence::MapObjectSaveModel MapObject::SaveSceneObject() const
{
    Persistence::MapObjectSaveModel save;
    save.Id = id_;
    save.SceneObjectName = Object().Name();
    save.Position = Persistence::Vector3SaveModel(Object().Transform().Position());
    save.Rotation = Persistence::QuaternionSaveModel(Object().Transform().LocalRotation());
    return save;
}

std::string MapObject::ObjectName() const
{
    return Object().Name();
}

std::string MapObject::Name() const
{
    return definition_ ? definition_->TranslatedName() : std::string();
}

engine::Vec3 MapObject::Position() const
{
    return Object().Transform().Position();
}

void MapObject::Update()
{
    // Only a moved placement makes a new point; one that never moves keeps its first frame's.
    const engine::Vec3 now = Object().Transform().Position();
    if (!lastPosition_ || !(*lastPosition_ == now)) geometry_ = now.xy();
    lastPosition_ = now;
}

void MapObject::OnDestroy()
{
    // An object that was never initialised has nothing to take out, and clearing the flag keeps a
    // second call from unregistering again.
    if (!registered_) return;
    if (registry_) registry_->UnregisterMapObject(*this);
    if (ids_) ids_->UnregisterIdentifiable(id_);
    registered_ = false;
}

} // namespace QMX::MapObjects
