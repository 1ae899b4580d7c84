#pragma once

/// One HTTP exchange whose reply body is read through a cap: a body past the limit (counted after unpacking, so
/// a small gzip cannot unfold into gigabytes), or a length header that claims more, ends the request at once
/// instead of growing the program without bound.

#include <cstddef>
#include <functional>
#include <string>

#include <httplib.h>

namespace platform {

struct CappedReply
{
    httplib::Result Result{nullptr, httplib::Error::Unknown};
    std::string Body;
    bool TooLarge = false;
    bool Cancelled = false; // the caller's keep-going check said no while the body came in

    bool Reached() const { return static_cast<bool>(Result) && !TooLarge && !Cancelled; }
    /// Why no reply was read: "The reply is larger than N bytes", "Connection timed out", ...; empty when one was.
    std::string Failure(std::size_t limit) const;
};

/// Sends the request and reads at most `limit` bytes of reply body into one buffer reserved up front (the length
/// header's size, else the cap). `keepGoing`, when given, is asked before each piece of body; false ends the exchange
/// (a shutdown, a deadline).
CappedReply CappedExchange(httplib::Client& client, httplib::Request request, std::size_t limit,
                           const std::function<bool()>& keepGoing = {});

} // namespace platform
