/*
 * Builds the starting state of a new game and the one-line text that describes a save.
 * CreateNewGame joins metadata holding a fresh random id to a default SaveModel.
 * ComputeMetaDescription goes the other way and reads a wrapper's model into text, moving the last
 * server time to device time as it does. MetaDescription and the write-only key of SaveWrapper
 * both use that one function, so they give the same text.
 */
#include "persistence/records/RootRecords.hpp"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>

namespace QMX::Persistence {

namespace {

std::string NewGuid()
{
    // Each thread seeds its own generator once, so calls need no lock.
    thread_local std::mt19937_64 random{std::random_device{}()};
    const std::uint64_t high = random(), low = random();
    unsigned char b[16];
    // The highest byte comes first: i = 0 shifts by 56 and i = 7 by 0.
    for (int i = 0; i < 8; ++i) {
        b[i] = static_cast<unsigned char>(high >> (56 - 8 * i));
        b[8 + i] = static_cast<unsigned char>(low >> (56 - 8 * i));
    }
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40); // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80); // RFC 4122 variant
    // 32 hex digits, 4 hyphens and the closing zero make 37.
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                  b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return text;
}

} // namespace

// The device's own offset at that instant, as the description shows local time.
DateTimeOffset ToDeviceLocalTime(const DateTimeOffset& value)
{
    const std::int64_t utcSeconds =
        value.UtcTicks() / DateTimeOffset::TicksPerSecond - DateTimeOffset::UnixEpochSeconds;
    const std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm local{};
    long offsetSeconds = 0;
    // If the conversion fails, the offset stays 0 and the result is in UTC.
    if (localtime_r(&t, &local)) offsetSeconds = local.tm_gmtoff;
    // Whole minutes only: 5400 seconds give 90. The ticks below use this same rounded offset, so
    // both still name the same instant.
    const auto offsetMinutes = static_cast<std::int16_t>(offsetSeconds / 60);
    const std::int64_t ticks = value.UtcTicks() + std::int64_t{offsetMinutes} * 60 * DateTimeOffset::TicksPerSecond;
    if (ticks < 0 || ticks > DateTimeOffset::MaxTicks) return value;
    return {ticks, offsetMinutes};
}

SaveMetaData SaveMetaData::NewGameMetaData()
{
    SaveMetaData meta;
    meta.GameDataVersion = CurrentGameDataVersion;
    meta.GameId = NewGuid();
    return meta;
}

SaveWrapper SaveWrapper::CreateNewGame()
{
    SaveWrapper save;
    save.MetaData = Box<SaveMetaData>(SaveMetaData::NewGameMetaData());
    save.GameData = Union<ISaveModel>::Make<SaveModel>();
    return save;
}

std::string SaveWrapper::MetaDescription() const
{
    return ComputeMetaDescription(*this);
}

std::string ComputeMetaDescription(const SaveWrapper& save)
{
    const SaveModel* model = save.Model();
    // A save fresh from CreateNewGame ends here, as its Time and World are not filled.
    if (!model || !model->Time || !model->World) return "Empty save";
    std::int32_t level = 1;
    bool anyLevel = false;
    if (model->World->StrategicRegions) {
        for (const auto& [regionId, region] : *model->World->StrategicRegions) {
            if (!region || !region->LevelData) continue;
            // The first level found replaces the default 1 instead of competing with it; levels 3,
            // 7, 5 give 7.
            level = anyLevel ? std::max(level, region->LevelData->Level) : region->LevelData->Level;
            anyLevel = true;
        }
    }
    return model->World->FindMainRegionName().value_or("") + ", " + "Level: " + std::to_string(level) + ", " +
           "Last played: " + ToDeviceLocalTime(model->Time->LastUpdatedServerUTC).ToString();
}

} // namespace QMX::Persistence
