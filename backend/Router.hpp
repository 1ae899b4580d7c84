#pragma once

/// Gives each operation its caller, body and response through one request envelope.

#include <chrono>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "backend/ErrorCodes.hpp"

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace backend {

class BackendService;

/// Everything an operation does is about the caller only: the id always comes from the session, never the body.
struct Caller
{
    std::string PlayFabId;
};

class Router;

/// One request as an operation sees it.
struct RouteCall
{
    const Caller* Player = nullptr; // set on routes that need a session ticket
    const nlohmann::json& Body;
    const httplib::Request& Request;
    httplib::Response& Response;
    Router& Routes;
    bool Answered = false; // a scripted fault wrote the reply

    /// Lets a scripted fault of a sub-operation (one cloud function) answer instead; true when it did.
    bool Fault(const std::string& operation);
};

enum class Access
{
    Anyone,
    Player, // needs a valid session ticket
};

class Router
{
public:
    using Handler = std::function<nlohmann::json(RouteCall&)>;
    /// A reply of its own shape (not the envelope): start-up, drop-zone blobs.
    using PlainHandler = std::function<void(const httplib::Request&, httplib::Response&)>;

    Router(httplib::Server& server, BackendService& service);

    /// A JSON operation: body capped and parsed, caller authenticated, the result wrapped as {code, status, data}
    /// and every failure answered as {code, status, error, errorCode, errorMessage}.
    void Post(const std::string& path, Access access, Handler handler);
    /// `pattern` may hold groups (req.matches); `operation` names it for faults and counts.
    void Plain(const std::string& method, const std::string& pattern, const std::string& operation,
               PlainHandler handler);

    /// The session's player; throws NotAuthenticated or SessionTicketExpired.
    Caller Authenticate(const httplib::Request& req);
    /// True when a scripted fault answered the request (fault mode only).
    /// A lost-reply fault is handed to `lostReply` to apply after the work; without it, it drops at once.
    bool ApplyFault(const std::string& operation, httplib::Response& res, bool* lostReply = nullptr);
    bool FaultMode() const;

    static void WriteError(httplib::Response& res, int status, ErrorCode code, const std::string& message);

private:
    void Serve(const std::string& operation, const httplib::Request& req, httplib::Response& res,
               const std::function<void()>& run);
    void Log(const httplib::Request& req, int status, std::chrono::steady_clock::time_point start);
    void InstallGuards();

    httplib::Server& server_;
    BackendService& service_;
};

} // namespace backend
