/*
 * Turns backend error codes and errors into text. The codes the SDK adds itself are named here,
 * and other numbers are looked up in the wire table.
 */
#include "platform/backend_sdk/PlayFabError.hpp"

namespace platform {

std::string PlayFabErrorCodeName(PlayFabErrorCode code)
{
    switch (code) {
    case PlayFabErrorCode::ConnectionError:
        return "ConnectionError";
    case PlayFabErrorCode::JsonParseError:
        return "JsonParseError";
    case PlayFabErrorCode::OperationCanceled:
        return "OperationCanceled";
    default:
        break;
    }
    std::string_view name = wire::ErrorName(static_cast<int>(code));
    return name.empty() ? std::to_string(static_cast<int>(code)) : std::string(name);
}

std::string PlayFabError::GenerateErrorReport() const
{
    // Each detail line repeats its key, so a key with two messages adds two lines.
    std::string report = RequestPath + ": " + ErrorMessage;
    if (ErrorDetails)
        for (auto const& [key, lines] : *ErrorDetails)
            for (auto const& line : lines)
                report += "\n" + key + ": " + line;
    return report;
}

} // namespace platform
