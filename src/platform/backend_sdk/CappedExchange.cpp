#include "platform/backend_sdk/CappedExchange.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace platform {

namespace {
/// Beyond this a cap is no size to set aside at once; such a body grows as it comes.
constexpr std::size_t MaxUpFrontReservation = std::size_t{64} << 20;
} // namespace

std::string CappedReply::Failure(std::size_t limit) const
{
    if (TooLarge) return "The reply is larger than " + std::to_string(limit) + " bytes";
    if (Cancelled) return "The transfer was stopped";
    if (Result) return {};
    return Result.error() == httplib::Error::ConnectionTimeout || Result.error() == httplib::Error::Read
               ? "Connection timed out"
               : "Connection error: " + httplib::to_string(Result.error());
}

CappedReply CappedExchange(httplib::Client& client, httplib::Request request, std::size_t limit,
                           const std::function<bool()>& keepGoing)
{
    CappedReply reply;
    request.response_handler = [&reply, limit](const httplib::Response& response) {
        const std::string claimed = response.get_header_value("Content-Length");
        // The packed length says nothing about the unpacked size; only refuse a claim that is already too large.
        uint64_t length = 0;
        auto [end, fault] = std::from_chars(claimed.data(), claimed.data() + claimed.size(), length);
        if (!claimed.empty() && (fault == std::errc::result_out_of_range || (fault == std::errc() && length > limit)))
            reply.TooLarge = true;
        // One buffer for the whole body, never grown by doubling: a body of unknown size gets the cap, which
        // costs address space only, the pages becoming resident as the bytes arrive.
        else if (!claimed.empty() && fault == std::errc() && response.get_header_value("Content-Encoding").empty())
            reply.Body.reserve(static_cast<std::size_t>(length));
        else
            reply.Body.reserve(std::min(limit, MaxUpFrontReservation));
        return !reply.TooLarge;
    };
    request.content_receiver = [&reply, limit, &keepGoing](const char* data, std::size_t size, uint64_t, uint64_t) {
        if (keepGoing && !keepGoing()) {
            reply.Cancelled = true;
            return false;
        }
        if (size > limit - reply.Body.size()) {
            reply.TooLarge = true;
            return false;
        }
        reply.Body.append(data, size);
        return true;
    };
    reply.Result = client.send(request);
    if (reply.TooLarge || reply.Cancelled || !reply.Result) {
        reply.Body.clear();
        reply.Body.shrink_to_fit();
    }
    return reply;
}

} // namespace platform
