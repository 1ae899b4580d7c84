/*
 * Puts each HTTP operation through one request path. Guards refuse some bodies before they are
 * read; then a registered route runs inside Serve, which counts the request, applies a scripted
 * fault, runs the work, turns exceptions into error replies and logs. Post adds parsing, the
 * session check and the success envelope around its handler, while Plain leaves the reply's shape
 * to the handler. Handlers report failure by throwing. The routes hold a pointer to the Router, so
 * it must stay in place for as long as the server can call them.
 */
#include "backend/Router.hpp"

#include <cstdio>
#include <optional>

#include <httplib.h>

#include "backend/BackendService.hpp"
#include "backend/Random.hpp"
#include "backend/RequestFields.hpp"

namespace backend {

using nlohmann::json;

bool RouteCall::Fault(const std::string& operation)
{
    // Passes no lostReply, so a lost-reply fault drops the connection here, before the
    // sub-operation has done its work. Answered is never reset: after one fault has replied, later
    // calls return true as well.
    if (Routes.ApplyFault(operation, Response)) Answered = true;
    return Answered;
}

Router::Router(httplib::Server& server, BackendService& service) : server_(server), service_(service)
{
    InstallGuards();
}

// In the body, "code" repeats the HTTP status and "errorCode" carries the number of the enum. A
// 401 or a 413 thus reads "BadRequest", and only 500 and above reads "ServerError".
void Router::WriteError(httplib::Response& res, int status, ErrorCode code, const std::string& message)
{
    json body = {{"code", status},
                 {"status", status < 500 ? "BadRequest" : "ServerError"},
                 {"error", std::string(ErrorName(code))},
                 {"errorCode", static_cast<int>(code)},
                 {"errorMessage", message}};
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

bool Router::FaultMode() const
{
    return service_.Options().FaultMode;
}

namespace {

// Also used after an operation has filled the response: httplib sends a non-empty body in
// preference to a content provider, so the body has to go first.
void DropReply(httplib::Response& res)
{
    // Headers go out, the body never does: the client sees the connection end mid-reply.
    res.body.clear();
    res.set_chunked_content_provider("application/json", [](std::size_t, httplib::DataSink&) { return false; });
}

} // namespace

// True means the response is settled and the operation must not run; false means carry on.
bool Router::ApplyFault(const std::string& operation, httplib::Response& res, bool* lostReply)
{
    if (!FaultMode()) return false;
    auto fault = service_.Faults().Take(operation);
    if (!fault) return false;
    switch (fault->Type) {
    case Fault::Kind::Error:
        WriteError(res, fault->HttpStatus, fault->Code, fault->Text);
        return true;
    case Fault::Kind::RawBody:
        res.status = fault->HttpStatus;
        res.set_content(fault->Text, "application/json");
        return true;
    // A delay only holds the request up; the operation then runs and answers as usual.
    case Fault::Kind::Delay:
        service_.Faults().Sleep(fault->Wait);
        return false;
    case Fault::Kind::Drop:
        DropReply(res);
        return true;
    case Fault::Kind::LoseReply:
        // The caller can drop the reply later, so the work still runs and its changes persist
        // although the client never hears of them.
        if (lostReply) {
            *lostReply = true;
            return false;
        }
        DropReply(res);
        return true;
    }
    return false;
}

Caller Router::Authenticate(const httplib::Request& req)
{
    std::string ticket = req.get_header_value("X-Authorization");
    // The second header is read only when the first is missing or empty.
    if (ticket.empty()) ticket = req.get_header_value("X-EntityToken");
    if (ticket.empty()) throw BackendError(401, ErrorCode::NotAuthenticated, "A session ticket is required");
    // Sessions are keyed by the ticket's hash, so the ticket must be hashed the same way here as
    // when the session was stored.
    auto session = service_.Data().FindSession(Sha256Hex(ticket));
    if (!session) throw BackendError(401, ErrorCode::NotAuthenticated, "The session ticket is not valid");
    // The expiry moment itself counts as expired: with ExpiresMs 1000, a request at 999 passes and
    // one at 1000 is refused.
    if (session->ExpiresMs <= service_.NowMs())
        throw BackendError(401, ErrorCode::SessionTicketExpired, "The session ticket has expired");
    return Caller{session->PlayFabId};
}

void Router::Log(const httplib::Request& req, int status, std::chrono::steady_clock::time_point start)
{
    if (!service_.Options().LogRequests) return;
    auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "%s %s %d %.1f ms\n", req.method.c_str(), req.path.c_str(), status, ms);
}

void Router::Serve(const std::string& operation, const httplib::Request& req, httplib::Response& res,
                   const std::function<void()>& run)
{
    auto start = std::chrono::steady_clock::now();
    // Counted before faults and checks, so failed requests count too. Those refused by the
    // pre-routing guard never get here and are neither counted nor logged.
    service_.Faults().CountRequest(operation);
    bool lostReply = false;
    try {
        if (!ApplyFault(operation, res, &lostReply)) run();
        // Reached only if the work returned normally; when it throws, the client gets the error
        // reply even under a lost-reply fault.
        if (lostReply) DropReply(res);
    } catch (const BackendError& e) {
        WriteError(res, e.HttpStatus(), e.Code(), e.what());
    } catch (const json::exception&) {
        WriteError(res, 400, ErrorCode::InvalidParams, "A request field has the wrong type");
    } catch (const std::exception&) {
        // json::exception derives from std::exception, so this general handler has to stay last.
        // The exception's own text is not sent to the client.
        WriteError(res, 500, ErrorCode::InternalServerError, "Internal server error");
    }
    // httplib leaves the status negative until someone sets it and sends 200 in that case, so the
    // log does the same.
    Log(req, res.status < 0 ? 200 : res.status, start);
}

void Router::Post(const std::string& path, Access access, Handler handler)
{
    // The operation name is the path without its leading slash: "/api/startup" would give
    // "api/startup". The path must not be empty, or substr throws.
    std::string operation = path.substr(1);
    server_.Post(path, [this, operation, access, handler](const httplib::Request& req, httplib::Response& res) {
        Serve(operation, req, res, [&] {
            // The guard lets through up to four times this limit. With a limit of 1000 bytes, a
            // body of 3000 is read and refused here, while one of 5000 is refused unread.
            if (req.body.size() > service_.Options().MaxBodyBytes)
                throw BackendError(413, ErrorCode::RequestTooLarge, "The request body is too large");
            bool tooDeep = false;
            json body = fields::ParseObject(req.body, &tooDeep);
            if (tooDeep)
                throw InvalidParams("The request nests deeper than " + std::to_string(fields::MaxNestingDepth) +
                                    " levels");
            if (body.is_discarded())
                throw BackendError(400, ErrorCode::InvalidRequest, "The request body is not a JSON object");
            std::optional<Caller> caller;
            // Runs after parsing, so a malformed body is answered with 400 even when the ticket is
            // missing too.
            if (access == Access::Player) caller = Authenticate(req);
            // Player points into the local `caller`, so a handler must not keep the call or its
            // pointer after returning.
            RouteCall call{caller ? &*caller : nullptr, body, req, res, *this};
            json data = handler(call);
            if (!call.Answered)
                res.set_content(json{{"code", 200}, {"status", "OK"}, {"data", data}}.dump(), "application/json");
        });
    });
}

// Does no parsing, size check or authentication of its own; a handler that needs a player calls
// Authenticate itself. What it throws still becomes an error envelope through Serve. Any method
// other than GET and PUT is registered as POST.
void Router::Plain(const std::string& method, const std::string& path, const std::string& operation,
                   PlainHandler handler)
{
    auto serve = [this, operation, handler](const httplib::Request& req, httplib::Response& res) {
        Serve(operation, req, res, [&] { handler(req, res); });
    };
    if (method == "GET")
        server_.Get(path, serve);
    else if (method == "PUT")
        server_.Put(path, serve);
    else
        server_.Post(path, serve);
}

void Router::InstallGuards()
{
    // The size cap holds only where the length is known before reading: a chunked body has none, and a
    // compressed one unpacks to any size. The game sends neither, so refuse both before a byte is read.
    std::size_t maxBody = service_.Options().MaxBodyBytes * 4;
    std::size_t maxBlob = service_.Options().MaxBlobBytes;
    server_.set_pre_routing_handler([maxBody, maxBlob](const httplib::Request& req, httplib::Response& res) {
        // rfind with position 0 matches only at the start of the path, which makes it a prefix
        // test.
        std::size_t cap = req.path.rfind("/dropzone/", 0) == 0 ? maxBlob : maxBody;
        if (req.has_header("Transfer-Encoding")) {
            WriteError(res, 411, ErrorCode::InvalidRequest, "A request body needs a Content-Length");
        } else if (req.has_header("Content-Encoding") && req.get_header_value("Content-Encoding") != "identity") {
            WriteError(res, 415, ErrorCode::InvalidRequest, "A request body must not be compressed");
        } else if (req.get_header_value<uint64_t>("Content-Length") > cap) {
            WriteError(res, 413, ErrorCode::RequestTooLarge, "The request body is too large");
        } else {
            return httplib::Server::HandlerResponse::Unhandled;
        }
        res.set_header("Connection", "close"); // the unread body must not be taken for the next request
        return httplib::Server::HandlerResponse::Handled;
    });

    // httplib calls this for error statuses, including those set by handlers and guards. A body
    // already written is kept; only bare errors, such as an unmatched path, get an envelope.
    server_.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return;
        ErrorCode code = res.status == 413 ? ErrorCode::RequestTooLarge : ErrorCode::InvalidRequest;
        WriteError(res, res.status, code, res.status == 404 ? "Unknown operation" : "The request was refused");
    });
}

} // namespace backend
