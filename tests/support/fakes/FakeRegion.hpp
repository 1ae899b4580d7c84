#pragma once

/// A built region for map-object components: its id, the road nodes queued in it, and itself as the parent region.

#include <cstdint>
#include <vector>

#include "engine/math/Vector.hpp"
#include "mapobjects/components/MapObjectInterfaces.hpp"

namespace qmxtest {

struct FakeRegion final : QMX::MapObjects::IRegion, QMX::MapObjects::IParentRegion
{
    int32_t Id = 0;
    std::vector<engine::Vec3> Nodes;

    FakeRegion() = default;
    explicit FakeRegion(int32_t id) : Id(id) {}

    int32_t RegionId() const override { return Id; }
    void EnqueueRoadNodeAddition(const engine::Vec3& position) override { Nodes.push_back(position); }
    QMX::MapObjects::IRegion* Region() const override { return const_cast<FakeRegion*>(this); }
};

} // namespace qmxtest
