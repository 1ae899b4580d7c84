#pragma once
/// Saves the reader cannot decode, made from a good one as a hand or a damaged disk would: each is signed as the
/// game signs, so only its content keeps it from loading. Header only; the including test links the container.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/container/SaveConstants.hpp"
#include "persistence/container/SaveHeader.hpp"
#include "persistence/container/SaveParser.hpp"
#include "persistence/container/SaveWrapperPacked.hpp"
#include "persistence/encoding/SaveSerializer.hpp"
#include "persistence/records/RootRecords.hpp"

namespace qmxtest {

using SaveBytes = std::vector<std::uint8_t>;

/// A level no save of the game holds, found again in the written document by its bytes.
inline constexpr std::int32_t MarkerLevel = 0x7E5A1B2C;
/// A region id no atlas holds, likewise.
inline constexpr std::int32_t MarkerRegion = 0x7E5A1B2D;

/// The packed save of `save` after `edit` changed its plain game document, signed with `key`.
inline SaveBytes RepackEdited(QMX::Persistence::SaveWrapper& save, std::string_view key,
                              const std::function<void(SaveBytes&)>& edit,
                              const QMX::Persistence::SaveSerializerOptions& compression = {})
{
    using namespace QMX::Persistence;
    SaveBytes doc = SaveSerializer::Serialize(save, {.Compress = false});
    edit(doc);
    const SaveBytes gameData = SaveSerializer::Compress(doc, compression);
    const std::string json = SaveParser::MetaDataToJson(save.MetaData ? *save.MetaData : SaveMetaData{});
    SaveHeader header;
    header.MetaDataVersion = SaveConstants::CurrentMetaDataVersion;
    header.MetaDataLength = static_cast<std::int32_t>(json.size());
    header.HMAC = SaveParser::CreateSignature(gameData, key);
    const auto headerBytes = header.ToBytes();
    SaveBytes out(headerBytes.begin(), headerBytes.end());
    out.insert(out.end(), json.begin(), json.end());
    out.insert(out.end(), gameData.begin(), gameData.end());
    return out;
}

/// Where the writer put `value` (as the unsigned 32-bit form it packs such numbers in).
inline std::size_t FindNumber(const SaveBytes& doc, std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    const SaveBytes wanted{0xce, static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                           static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
    const auto at = std::search(doc.begin(), doc.end(), wanted.begin(), wanted.end());
    if (at == doc.end()) throw std::runtime_error("the marker is not in the document");
    return static_cast<std::size_t>(at - doc.begin());
}

inline void ReplaceNumber(SaveBytes& doc, std::int32_t value, const SaveBytes& with)
{
    const std::size_t at = FindNumber(doc, value);
    doc.erase(doc.begin() + static_cast<std::ptrdiff_t>(at), doc.begin() + static_cast<std::ptrdiff_t>(at + 5));
    doc.insert(doc.begin() + static_cast<std::ptrdiff_t>(at), with.begin(), with.end());
}

/// Gives the save a region under the marker id whose level is the marker level.
inline void AddMarkedRegion(QMX::Persistence::SaveModel& model)
{
    using namespace QMX::Persistence;
    if (!model.World) model.World.Emplace();
    if (!model.World->StrategicRegions) model.World->StrategicRegions.emplace();
    auto region = Box<StrategicRegionSaveModel>::Make();
    region->LevelData = Box<TieredExperienceLevelSaveModel>::Make();
    region->LevelData->Level = MarkerLevel;
    model.World->StrategicRegions->Set(MarkerRegion, std::move(region));
}

struct UndecodableSave
{
    const char* what;
    /// The damaged save made from a good one (which it may change), signed with the key.
    std::function<SaveBytes(QMX::Persistence::SaveWrapper&, std::string_view key)> make;
};

/// One of each way a save fails to decode.
inline std::vector<UndecodableSave> UndecodableSaves()
{
    using QMX::Persistence::SaveWrapper;
    auto marked = [](const std::function<void(SaveBytes&)>& edit) {
        return [edit](SaveWrapper& save, std::string_view key) {
            AddMarkedRegion(*save.Model());
            return RepackEdited(save, key, edit);
        };
    };
    return {
        {"a region level of 2^31", marked([](SaveBytes& doc) {
             ReplaceNumber(doc, MarkerLevel, {0xce, 0x80, 0x00, 0x00, 0x00});
         })},
        {"a level that is a text", marked([](SaveBytes& doc) {
             ReplaceNumber(doc, MarkerLevel, {0xa1, 'x'});
         })},
        {"a region key that is a text", marked([](SaveBytes& doc) {
             ReplaceNumber(doc, MarkerRegion, {0xa1, 'x'});
         })},
        {"a blob cut short",
         [](SaveWrapper& save, std::string_view key) {
             SaveBytes bytes = RepackEdited(save, key, [](SaveBytes&) {});
             bytes.resize(bytes.size() * 2 / 3);
             return bytes;
         }},
        {"a blob cut inside its header",
         [](SaveWrapper& save, std::string_view key) {
             SaveBytes bytes = RepackEdited(save, key, [](SaveBytes&) {});
             bytes.resize(12);
             return bytes;
         }},
        {"a frame that expands further than a save does",
         [](SaveWrapper& save, std::string_view key) {
             // 30 MB of zeros beside the game data compress some 250:1, past what the reader lets a save expand;
             // framed all the same, as a hostile writer would (the game's own writer stores such a document plain).
             return RepackEdited(save, key,
                                 [](SaveBytes& doc) {
                                     if (doc.empty() || (doc[0] & 0xf0) != 0x80 || (doc[0] & 0x0f) == 0x0f)
                                         throw std::runtime_error("the document is no small map");
                                     ++doc[0];
                                     const std::uint32_t n = 30u << 20;
                                     const SaveBytes pad{0xa3,
                                                         'P',
                                                         'a',
                                                         'd',
                                                         0xc6,
                                                         static_cast<std::uint8_t>(n >> 24),
                                                         static_cast<std::uint8_t>(n >> 16),
                                                         static_cast<std::uint8_t>(n >> 8),
                                                         static_cast<std::uint8_t>(n)};
                                     doc.insert(doc.end(), pad.begin(), pad.end());
                                     doc.resize(doc.size() + n, 0);
                                 },
                                 {.MaxExpansion = 1000});
         }},
    };
}

} // namespace qmxtest
