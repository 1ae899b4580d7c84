#pragma once

/// The registry of the map objects spawned in a game, by id. Generic over the map-object type, which lives
/// above this layer and only needs an `Id()`.

#include <string>
#include <unordered_map>

#include "core/shared/Errors.hpp"

namespace QMX::Core {

template <class TMapObject> class IMapObjectSystemInformation
{
public:
    virtual ~IMapObjectSystemInformation() = default;
    virtual const std::unordered_map<std::string, TMapObject*>& SpawnedMapObjects() const = 0;
    /// None for an unknown id.
    virtual TMapObject* GetMapObjectById(const std::string& id) const = 0;
};

template <class TMapObject> class IMapObjectSystemManipulation : public IMapObjectSystemInformation<TMapObject>
{
public:
    /// A taken id throws ArgumentError.
    virtual void RegisterMapObject(TMapObject& mapObject) = 0;
    /// Nothing when it is not registered.
    virtual void UnregisterMapObject(TMapObject& mapObject) = 0;
};

template <class TMapObject> class MapObjectSystem final : public IMapObjectSystemManipulation<TMapObject>
{
public:
    const std::unordered_map<std::string, TMapObject*>& SpawnedMapObjects() const override { return spawned_; }

    TMapObject* GetMapObjectById(const std::string& id) const override
    {
        auto it = spawned_.find(id);
        return it == spawned_.end() ? nullptr : it->second;
    }

    void RegisterMapObject(TMapObject& mapObject) override
    {
        const auto [at, added] = spawned_.try_emplace(mapObject.Id(), &mapObject);
        if (!added) throw ArgumentError("An item with the same key has already been added. Key: " + at->first, "key");
    }

    void UnregisterMapObject(TMapObject& mapObject) override
    {
        auto it = spawned_.find(mapObject.Id());
        // Only this object's own entry: a refused duplicate with the same id leaves the registered one.
        if (it != spawned_.end() && it->second == &mapObject) spawned_.erase(it);
    }

private:
    // By id only, never walked in order: a big order registers thousands of cars at once.
    std::unordered_map<std::string, TMapObject*> spawned_;
};

} // namespace QMX::Core
