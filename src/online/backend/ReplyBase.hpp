#pragma once

/// The bases of the cloud-function records: requests carry their own members, replies a status code.

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "online/backend/QmxStatusCode.hpp"

namespace QMX::Online {

struct RequestBase
{};

struct ReplyBase
{
    QmxStatusCode Code = QmxStatusCode::Ok;
    int32_t PlayfabCode = 0;
    std::string Details;

    ReplyBase() = default;
    ReplyBase(QmxStatusCode code, std::string details) : Code(code), Details(std::move(details)) {}
    ReplyBase(int32_t playfabCode, std::string details)
        : Code(QmxStatusCode::PlayfabError), PlayfabCode(playfabCode), Details(std::move(details))
    {}

    /// "OK", "Playfab Code {0} - {1}" or "{0} - {1}" with the code's name.
    std::string ToString() const;
};

/// The base members; derived records call these from their own JSON functions.
void WriteReplyBase(nlohmann::json& j, const ReplyBase& reply);
void ReadReplyBase(const nlohmann::json& j, ReplyBase& reply);

} // namespace QMX::Online
