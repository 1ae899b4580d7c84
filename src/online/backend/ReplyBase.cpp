/*
 * Gives cloud-function status codes a readable form and moves the common reply members to and from
 * JSON. The reader does not check a code against the known members, and the naming falls back to
 * digits, so a code this build does not know still gets through and shows in logs.
 */
#include "online/backend/ReplyBase.hpp"

namespace QMX::Online {

std::string QmxStatusCodeName(QmxStatusCode code)
{
    switch (code) {
    case QmxStatusCode::PlayfabError:
        return "PlayfabError";
    case QmxStatusCode::InvalidArgument:
        return "InvalidArgument";
    case QmxStatusCode::SessionTokenMismatch:
        return "SessionTokenMismatch";
    case QmxStatusCode::Ok:
        return "Ok";
    case QmxStatusCode::ClientSaveIsNewer:
        return "ClientSaveIsNewer";
    case QmxStatusCode::ServerSaveIsMissing:
        return "ServerSaveIsMissing";
    case QmxStatusCode::ClientSaveIsMissing:
        return "ClientSaveIsMissing";
    case QmxStatusCode::ClientSaveMatchesServerSave:
        return "ClientSaveMatchesServerSave";
    }
    return std::to_string(static_cast<int32_t>(code));
}

std::string ReplyBase::ToString() const
{
    // Only this code shows PlayfabCode: 1000 with details "x" reads "Playfab Code 1000 - x".
    if (Code == QmxStatusCode::PlayfabError) return "Playfab Code " + std::to_string(PlayfabCode) + " - " + Details;
    if (Code == QmxStatusCode::Ok) return "OK";
    return QmxStatusCodeName(Code) + " - " + Details;
}

void WriteReplyBase(nlohmann::json& j, const ReplyBase& reply)
{
    j["Code"] = static_cast<int32_t>(reply.Code);
    j["PlayfabCode"] = reply.PlayfabCode;
    j["Details"] = reply.Details;
}

void ReadReplyBase(const nlohmann::json& j, ReplyBase& reply)
{
    // Members the reply leaves out keep the new-reply defaults.
    if (j.contains("Code")) reply.Code = static_cast<QmxStatusCode>(j.at("Code").get<int32_t>());
    if (j.contains("PlayfabCode")) reply.PlayfabCode = j.at("PlayfabCode").get<int32_t>();
    // A null here keeps the current text, because get<std::string>() throws on null.
    if (j.contains("Details") && !j.at("Details").is_null()) reply.Details = j.at("Details").get<std::string>();
}

} // namespace QMX::Online
