/*
 * Builds the signed byte form of a save and turns it back into a wrapper. One constructor
 * serialises, signs and joins the parts; the other takes existing bytes and reads just enough to
 * expose the metadata. Unpack deserialises the rest on demand and goes through Migrate when the
 * data version is not the current one. Both constructors leave header_, metaData_ and blob_
 * describing the same bytes, which GameDataPacked depends on.
 */
#include "persistence/container/SaveWrapperPacked.hpp"

#include <chrono>

#include "engine/log/Log.hpp"
#include "persistence/container/SaveConstants.hpp"
#include "persistence/container/SaveMigrations.hpp"
#include "persistence/container/SaveParser.hpp"
#include "persistence/encoding/SaveFormatException.hpp"
#include "persistence/encoding/SaveSerializer.hpp"

#include "core/shared/Errors.hpp"

namespace QMX::Persistence {

namespace {

const engine::Logger kLog{"Persistence"};

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    // steady_clock is monotonic, so a change of the system time cannot distort the measured
    // duration.
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

SaveWrapper DeserializeGameData(std::span<const std::uint8_t> gameData)
{
    try {
        return SaveSerializer::Deserialize<SaveWrapper>(gameData, SaveSerializer::GetSerializerOptions());
    } catch (const SaveFormatException&) {
        // Rethrown as it is, so the details it carries survive; the handler below would otherwise
        // rebuild it from its message alone. Other standard exceptions are converted, giving
        // callers one type for unreadable data.
        throw;
    } catch (const std::exception& ex) {
        throw SaveFormatException(ex.what());
    }
}

} // namespace

SaveWrapperPacked::SaveWrapperPacked(SaveWrapper& wrapper, std::string_view signingKey)
{
    const auto start = std::chrono::steady_clock::now();
    // A wrapper without metadata is packed with a default record in the JSON; the wrapper itself
    // is not given one.
    metaData_ = wrapper.MetaData ? *wrapper.MetaData : SaveMetaData{};
    const std::vector<std::uint8_t> gameData =
        SaveSerializer::Serialize(wrapper, SaveSerializer::GetSerializerOptions());
    const std::string json = SaveParser::MetaDataToJson(metaData_);
    header_.MetaDataVersion = SaveConstants::CurrentMetaDataVersion;
    // The length counts UTF-8 bytes, not characters, and is what locates the game data: 200 bytes
    // of JSON put it at offset 28 + 200 = 228.
    header_.MetaDataLength = static_cast<std::int32_t>(json.size());
    // The signature covers the serialised game data, the same range GameDataPacked returns, so
    // both must change together or verification fails.
    header_.HMAC = SaveParser::CreateSignature(gameData, signingKey);
    const auto headerBytes = header_.ToBytes();
    blob_.reserve(SaveHeader::Length + json.size() + gameData.size());
    blob_.insert(blob_.end(), headerBytes.begin(), headerBytes.end());
    blob_.insert(blob_.end(), json.begin(), json.end());
    blob_.insert(blob_.end(), gameData.begin(), gameData.end());
    kLog.Verbose("SaveWrapperPacked: Serialized in {0}ms", MillisecondsSince(start));
}

SaveWrapperPacked::SaveWrapperPacked(std::vector<std::uint8_t> bytes) : blob_(std::move(bytes))
{
    // Read throws below 28 bytes, so the subtraction in the length check further down cannot wrap
    // around. The version is tested before the length because another metadata version may not
    // share this layout.
    header_ = SaveHeader::Read(blob_);
    if (header_.MetaDataVersion != SaveConstants::CurrentMetaDataVersion)
        throw Core::InvalidOperationError(
            "Save uses metadata in unreadable format: has: " + std::to_string(header_.MetaDataVersion) +
            " vs expected: " + std::to_string(SaveConstants::CurrentMetaDataVersion));
    // The lengths are checked before anything is read past the header.
    if (header_.MetaDataLength < 0 ||
        static_cast<std::uint64_t>(header_.MetaDataLength) > blob_.size() - SaveHeader::Length)
        throw SaveFormatException("The save's metadata length " + std::to_string(header_.MetaDataLength) +
                                  " does not fit its " + std::to_string(blob_.size()) + " bytes.");
    // The JSON is not null-terminated, so its end comes solely from the header's length.
    const auto* json = reinterpret_cast<const char*>(blob_.data() + SaveHeader::Length);
    metaData_ = SaveParser::MetaDataFromJson(std::string_view(json, static_cast<std::size_t>(header_.MetaDataLength)));
}

std::span<const std::uint8_t> SaveWrapperPacked::GameDataPacked() const
{
    // The view points into blob_ and is valid only while this object keeps those bytes. It is
    // empty when the metadata reaches the end of the blob.
    return std::span<const std::uint8_t>(blob_).subspan(SaveHeader::Length +
                                                        static_cast<std::size_t>(header_.MetaDataLength));
}

SaveWrapper SaveWrapperPacked::Unpack()
{
    const auto start = std::chrono::steady_clock::now();
    // Newer versions also differ from the current one, so they go to Migrate, which rejects them.
    SaveWrapper wrapper = metaData_.GameDataVersion == SaveConstants::CurrentGameDataVersion
                              ? DeserializeGameData(GameDataPacked())
                              : Migrate();
    kLog.Verbose("SaveWrapperPacked: Deserialized in {0}ms", MillisecondsSince(start));
    return wrapper;
}

SaveWrapper SaveWrapperPacked::Migrate()
{
    const std::int32_t version = metaData_.GameDataVersion;
    const std::int32_t target = SaveConstants::CurrentGameDataVersion;
    kLog.Information("Starting migration, starting from ver: {0} to {1}", version, target);
    SaveWrapper wrapper = DeserializeGameData(GameDataPacked());
    if (version > target) throw SaveFormatException("Format is too new for this version of the game.", true);
    // The version is held both here and in the wrapper's own metadata, and both are updated after
    // each step so that they agree.
    auto record = [&](std::int32_t reached) {
        metaData_.GameDataVersion = reached;
        if (!wrapper.MetaData) wrapper.MetaData.Emplace();
        wrapper.MetaData->GameDataVersion = reached;
    };
    // The pointer refers into wrapper, so the steps change the tree that is returned. It is null
    // when the save has no model; the steps are then skipped but the versions still advance.
    SaveModel* model = wrapper.Model();
    // The tests use the starting version, which stays constant, so a save enters at its own step
    // and runs the later ones in order: 31 takes all three, 32 the last two, 33 only the last.
    // Versions below 31 also start with the first step.
    if (version < 32) {
        kLog.Information("Migrating from save ver: {0} to 32", version);
        if (model) Migrate31To32::Execute(*model);
        record(32);
    }
    if (version <= 32) {
        kLog.Information("Migrating from save ver: {0} to 33", 32);
        if (model) Migrate32To33::Execute(*model);
        record(33);
    }
    if (version <= 33) {
        kLog.Information("Migrating from save ver: {0} to 34", 33);
        if (model) Migrate33To34::Execute(*model);
        record(34);
    }
    return wrapper;
}

} // namespace QMX::Persistence
