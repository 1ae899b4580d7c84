#pragma once

/// A region's regional map without a map: its id, a snapshot that can carry which build it was, and its destroy
/// written to a log when one is given.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "persistence/records/WorldRecords.hpp"
#include "world/strategic/StrategicServices.hpp"

namespace qmxtest {

struct FakeRegionalMap final : QMX::World::IRegion
{
    int32_t Id = 0;
    /// Rides in the snapshot's local buffer id as "gen<N>", so a rebuilt map shows what it came from.
    std::optional<int32_t> Generation;
    /// Gets "destroy <id>".
    std::vector<std::string>* Log = nullptr;

    explicit FakeRegionalMap(int32_t id, std::optional<int32_t> generation = std::nullopt,
                             std::vector<std::string>* log = nullptr)
        : Id(id), Generation(generation), Log(log)
    {}

    int32_t RegionId() const override { return Id; }
    QMX::Persistence::Box<QMX::Persistence::RegionSaveModel> GetSaveSnapshot() const override
    {
        auto snapshot = QMX::Persistence::Box<QMX::Persistence::RegionSaveModel>::Make(Id);
        if (Generation)
            snapshot->LocalRegionStorageBuffer.Emplace().AttachedToObjectId = "gen" + std::to_string(*Generation);
        return snapshot;
    }
    void DestroyRegion() override
    {
        if (Log) Log->push_back("destroy " + std::to_string(Id));
    }
};

} // namespace qmxtest
