#pragma once

/// Backend access: availability, the current backend context and the game's cloud functions.

#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/tasks/Task.hpp"
#include "online/backend/PlayfabContext.hpp"
#include "online/backend/RequestTags.hpp"

namespace QMX::Online {

class IOnlinePlatform
{
public:
    virtual ~IOnlinePlatform() = default;
    virtual bool IsAvailable() const = 0;
    virtual const std::optional<std::map<std::string, nlohmann::json>>& ConfigOverrides() const = 0;
    virtual PlayfabContext& Context() = 0;
    /// The tags every request carries ("VC", "ENV", "CC", "AI"); written from any thread.
    virtual RequestTags& CustomTags() = 0;
    /// Runs a cloud function; its result as JSON, null when it returned nothing.
    virtual engine::Task<nlohmann::json> ExecuteFunctionJson(std::string functionName, nlohmann::json parameter) = 0;

    /// The typed form: `Request` writes to JSON, `Reply` reads from it; absent when the function returned
    /// nothing. A result that does not read as `Reply` fails with the JSON reader's error.
    template <class Reply, class Request>
    engine::Task<std::optional<Reply>> ExecuteFunction(std::string functionName, const Request& request)
    {
        nlohmann::json result = co_await ExecuteFunctionJson(std::move(functionName), nlohmann::json(request));
        if (result.is_null()) co_return std::nullopt;
        co_return result.get<Reply>();
    }
};

} // namespace QMX::Online
