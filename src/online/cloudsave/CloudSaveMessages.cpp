/*
 * Turns the cloud-save requests into JSON and the backend's replies back into records, and fetches
 * the bytes that a save descriptor points at. nlohmann finds the to_json and from_json overloads
 * by argument type, so a descriptor nested in a request or reply goes through the same pair.
 * Absent optionals travel as null, and a field that is missing or null reads back as empty. Both
 * downloads end in one shared check that sorts transport failures from damaged saves.
 */
#include "online/cloudsave/CloudSaveMessages.hpp"

#include <openssl/evp.h>

#include "online/backend/PlayfabClient.hpp"
#include "online/cloudsave/IBlobTransfer.hpp"
#include "online/cloudsave/ISessionHandler.hpp"
#include "persistence/container/SaveParser.hpp"

namespace QMX::Online {

using nlohmann::json;

namespace {

// Parses the text again so that the metadata is embedded as a JSON object and not as one quoted
// string.
json MetaDataJson(const std::optional<Persistence::SaveMetaData>& metaData)
{
    if (!metaData) return nullptr;
    return json::parse(Persistence::SaveParser::MetaDataToJson(*metaData));
}

std::optional<Persistence::SaveMetaData> ReadMetaData(const json& j)
{
    if (j.is_null()) return std::nullopt;
    return Persistence::SaveParser::MetaDataFromJson(j.dump());
}

// A missing or null field gives an empty string; a value of another type, such as a number, makes
// get throw.
std::string Text(const json& j, const char* name)
{
    auto it = j.find(name);
    return it == j.end() || it->is_null() ? std::string() : it->get<std::string>();
}

Persistence::SaveWrapperPacked FromResponse(BlobResponse& response)
{
    // Larger than any save the game writes: no save, whatever the address it came from says.
    if (response.TooLarge) throw DamagedCloudSaveException("Save download refused: " + response.Error, {});
    // An ordinary failure says nothing about the save itself, so it is a plain runtime_error. The
    // size refusal must be tested first: it also comes with status 0 and would otherwise be
    // reported as a failed connection.
    if (!response.IsSuccess())
        throw std::runtime_error(response.Status == 0
                                     ? "Save download failed: " + response.Error
                                     : "Save download failed with status " + std::to_string(response.Status));
    std::vector<std::uint8_t> bytes(response.Body.begin(), response.Body.end());
    response.Body = {};
    try {
        // Passed without a move, so that the handler below still has the bytes to put into the
        // exception.
        return Persistence::SaveWrapperPacked(bytes);
    } catch (const std::exception& ex) {
        throw DamagedCloudSaveException(std::string("The downloaded save has no readable header: ") + ex.what(),
                                        std::move(bytes));
    }
}

} // namespace

std::string Base64(std::span<const std::uint8_t> bytes)
{
    // Each started group of 3 bytes takes 4 characters: 10 bytes give 4 * (12 / 3) = 16, no bytes
    // give 0. EVP_EncodeBlock also writes a closing NUL, which its returned length leaves out.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

engine::Task<Persistence::SaveWrapperPacked> SaveDTO::DownloadPackedSaveAsync(IBlobTransfer& blobs) const
{
    if (SaveUri.empty()) throw InvalidOperationException("SaveUri is null or empty");
    BlobResponse response = co_await blobs.Get(SaveUri);
    co_return FromResponse(response);
}

Persistence::SaveWrapperPacked SaveDTO::DownloadPackedSave(IBlobTransfer& blobs) const
{
    if (SaveUri.empty()) throw InvalidOperationException("SaveUri is null or empty");
    BlobResponse response = blobs.GetBlocking(SaveUri);
    return FromResponse(response);
}

std::string SaveDTO::ToString() const
{
    if (!SaveMetaData) return "(no metadata)";
    return SaveMetaData->GameId.value_or("") + " " + SaveMetaData->LastPlayedServerUtc.ToString();
}

std::string SendSaveReq::ToString() const
{
    return "SendSaveReq { Save = " + Save.ToString() + " }";
}

void to_json(json& j, const SaveDTO& v)
{
    j = {{"SaveMetaData", MetaDataJson(v.SaveMetaData)},
         {"Base64HMAC", v.Base64HMAC},
         {"SaveUri", v.SaveUri},
         {"RollbackTag", v.RollbackTag}};
}

void from_json(const json& j, SaveDTO& v)
{
    v.SaveMetaData = ReadMetaData(j.value("SaveMetaData", json()));
    v.Base64HMAC = Text(j, "Base64HMAC");
    v.SaveUri = Text(j, "SaveUri");
    v.RollbackTag = Text(j, "RollbackTag");
}

void to_json(json& j, const OpenSessionReq& v)
{
    // A missing signature is sent as null, which the backend can tell from an empty string.
    j = {{"ClientSaveMetaData", MetaDataJson(v.ClientSaveMetaData)},
         {"ClientSaveBase64HMAC", v.ClientSaveBase64HMAC ? json(*v.ClientSaveBase64HMAC) : json()}};
}

void from_json(const json& j, OpenSessionRep& v)
{
    ReadReplyBase(j, v);
    v.SessionToken = Text(j, "SessionToken");
    v.DropzoneUri = Text(j, "DropzoneUri");
    auto save = j.find("Save");
    // Without a descriptor the optional stays empty; the session client tests for that before it
    // downloads.
    if (save != j.end() && !save->is_null()) v.Save = save->get<SaveDTO>();
}

void to_json(json& j, const CheckSessionReq& v)
{
    j = {{"ClientSessionToken", v.ClientSessionToken}};
}

void from_json(const json& j, CheckSessionRep& v)
{
    ReadReplyBase(j, v);
}

void to_json(json& j, const SendSaveReq& v)
{
    j = {{"Save", v.Save}, {"SaveWriteToken", v.SaveWriteToken}};
}

void from_json(const json& j, SendSaveRep& v)
{
    ReadReplyBase(j, v);
    v.IsPatchError = j.value("IsPatchError", false);
}

void to_json(json& j, const GetSaveReq&)
{
    // A default-constructed json is null, so the empty object is set explicitly to send {}.
    j = json::object();
}

void from_json(const json& j, GetSaveRep& v)
{
    ReadReplyBase(j, v);
    auto save = j.find("Save");
    if (save != j.end() && !save->is_null()) v.Save = save->get<SaveDTO>();
}

void to_json(json& j, const DeleteSaveReq&)
{
    j = json::object();
}

void from_json(const json& j, DeleteSaveRep& v)
{
    ReadReplyBase(j, v);
}

} // namespace QMX::Online
