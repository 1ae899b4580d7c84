#pragma once

/// The records of the five cloud-save functions and the save descriptor they carry.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/tasks/Task.hpp"
#include "online/backend/ReplyBase.hpp"
#include "persistence/container/SaveWrapperPacked.hpp"
#include "persistence/records/RootRecords.hpp"

namespace QMX::Online {

class IBlobTransfer;

/// Standard alphabet, padded (28 characters for a 20-byte signature).
std::string Base64(std::span<const std::uint8_t> bytes);

/// Describes one packed save: its metadata, its signature and where its bytes are read.
struct SaveDTO
{
    std::optional<Persistence::SaveMetaData> SaveMetaData;
    std::string Base64HMAC;
    std::string SaveUri;
    std::string RollbackTag; // set by the backend only, for a rollback of the player's progress

    /// One GET of SaveUri; InvalidOperationException "SaveUri is null or empty" before any request.
    engine::Task<Persistence::SaveWrapperPacked> DownloadPackedSaveAsync(IBlobTransfer& blobs) const;
    /// The same, the calling thread waiting.
    Persistence::SaveWrapperPacked DownloadPackedSave(IBlobTransfer& blobs) const;
    /// The game id and the last-played time, for logs.
    std::string ToString() const;
};

struct OpenSessionReq : RequestBase
{
    std::optional<Persistence::SaveMetaData> ClientSaveMetaData;
    std::optional<std::string> ClientSaveBase64HMAC;
};
struct OpenSessionRep : ReplyBase
{
    std::string SessionToken;
    std::string DropzoneUri;
    std::optional<SaveDTO> Save;
};

struct CheckSessionReq : RequestBase
{
    std::string ClientSessionToken;
};
struct CheckSessionRep : ReplyBase
{};

struct SendSaveReq : RequestBase
{
    SaveDTO Save;
    std::string SaveWriteToken;
    /// Names the save, never the token.
    std::string ToString() const;
};
struct SendSaveRep : ReplyBase
{
    bool IsPatchError = false;
};

struct GetSaveReq : RequestBase
{};
struct GetSaveRep : ReplyBase
{
    std::optional<SaveDTO> Save;
};

struct DeleteSaveReq : RequestBase
{};
struct DeleteSaveRep : ReplyBase
{};

void to_json(nlohmann::json& j, const SaveDTO& v);
void from_json(const nlohmann::json& j, SaveDTO& v);
void to_json(nlohmann::json& j, const OpenSessionReq& v);
void from_json(const nlohmann::json& j, OpenSessionRep& v);
void to_json(nlohmann::json& j, const CheckSessionReq& v);
void from_json(const nlohmann::json& j, CheckSessionRep& v);
void to_json(nlohmann::json& j, const SendSaveReq& v);
void from_json(const nlohmann::json& j, SendSaveRep& v);
void to_json(nlohmann::json& j, const GetSaveReq& v);
void from_json(const nlohmann::json& j, GetSaveRep& v);
void to_json(nlohmann::json& j, const DeleteSaveReq& v);
void from_json(const nlohmann::json& j, DeleteSaveRep& v);

} // namespace QMX::Online
