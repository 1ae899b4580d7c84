#include "backend/BackendService.hpp"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <thread>

#include <sys/socket.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "backend/ErrorCodes.hpp"
#include "backend/Random.hpp"
#include "backend/RequestFields.hpp"

#ifndef QMX_BACKEND_DIR
#define QMX_BACKEND_DIR "backend"
#endif

namespace backend {

using nlohmann::json;
using namespace fields;

namespace {

json DataObject(const std::map<std::string, UserDataEntry>& data)
{
    json out = json::object();
    for (auto const& [key, entry] : data)
        out[key] = {{"Value", entry.Value}, {"LastUpdated", IsoTime(entry.LastUpdatedMs)}, {"Permission", "Private"}};
    return out;
}

/// Everything that follows is about the caller only: `id` always comes from the session, never from the body.
struct Caller
{
    std::string PlayFabId;
};

} // namespace

struct BackendService::Impl
{
    BackendService& owner;
    httplib::Server server;
    std::thread thread;
    std::atomic<bool> running{false};

    explicit Impl(BackendService& o) : owner(o) {}

    using Handler = std::function<json(const Caller*, const json& body)>;

    void Log(const httplib::Request& req, int status, std::chrono::steady_clock::time_point start)
    {
        if (!owner.options_.LogRequests) return;
        auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::fprintf(stderr, "%s %s %d %.1f ms\n", req.method.c_str(), req.path.c_str(), status, ms);
    }

    static void WriteError(httplib::Response& res, int status, ErrorCode code, const std::string& message)
    {
        json body = {{"code", status},
                     {"status", status < 500 ? "BadRequest" : "ServerError"},
                     {"error", std::string(ErrorName(code))},
                     {"errorCode", static_cast<int>(code)},
                     {"errorMessage", message}};
        res.status = status;
        res.set_content(body.dump(), "application/json");
    }

    /// True when the fault answered the request.
    bool ApplyFault(const std::string& operation, httplib::Response& res)
    {
        if (!owner.options_.FaultMode) return false;
        auto fault = owner.faults_.Take(operation);
        if (!fault) return false;
        switch (fault->Type) {
        case Fault::Kind::Error:
            WriteError(res, fault->HttpStatus, fault->Code, fault->Text);
            return true;
        case Fault::Kind::RawBody:
            res.status = fault->HttpStatus;
            res.set_content(fault->Text, "application/json");
            return true;
        case Fault::Kind::Delay:
            owner.faults_.Sleep(fault->Wait);
            return false;
        case Fault::Kind::Drop:
            // Headers go out, the body never does: the client sees the connection end mid-reply.
            res.set_chunked_content_provider("application/json", [](std::size_t, httplib::DataSink&) { return false; });
            return true;
        }
        return false;
    }

    Caller Authenticate(const httplib::Request& req)
    {
        std::string ticket = req.get_header_value("X-Authorization");
        if (ticket.empty()) ticket = req.get_header_value("X-EntityToken");
        if (ticket.empty()) throw BackendError(401, ErrorCode::NotAuthenticated, "A session ticket is required");
        auto session = owner.store_->FindSession(Sha256Hex(ticket));
        if (!session) throw BackendError(401, ErrorCode::NotAuthenticated, "The session ticket is not valid");
        if (session->ExpiresMs <= owner.NowMs())
            throw BackendError(401, ErrorCode::SessionTicketExpired, "The session ticket has expired");
        return Caller{session->PlayFabId};
    }

    void Route(const std::string& path, bool needsTicket, Handler handler)
    {
        std::string operation = path.substr(1);
        server.Post(path, [this, operation, needsTicket, handler](const httplib::Request& req, httplib::Response& res) {
            auto start = std::chrono::steady_clock::now();
            owner.faults_.CountRequest(operation);
            try {
                if (!ApplyFault(operation, res)) {
                    if (req.body.size() > owner.options_.MaxBodyBytes)
                        throw BackendError(413, ErrorCode::RequestTooLarge, "The request body is too large");
                    json body = json::parse(req.body, nullptr, false);
                    if (body.is_discarded() || !body.is_object())
                        throw BackendError(400, ErrorCode::InvalidRequest, "The request body is not a JSON object");
                    std::optional<Caller> caller;
                    if (needsTicket) caller = Authenticate(req);
                    json data = handler(caller ? &*caller : nullptr, body);
                    res.set_content(json{{"code", 200}, {"status", "OK"}, {"data", data}}.dump(), "application/json");
                }
            } catch (const BackendError& e) {
                WriteError(res, e.HttpStatus(), e.Code(), e.what());
            } catch (const json::exception&) {
                WriteError(res, 400, ErrorCode::InvalidParams, "A request field has the wrong type");
            } catch (const std::exception&) {
                WriteError(res, 500, ErrorCode::InternalServerError, "Internal server error");
            }
            Log(req, res.status < 0 ? 200 : res.status, start);
        });
    }

    json AccountInfo(const AccountRecord& account)
    {
        json info = {{"PlayFabId", account.PlayFabId}, {"Created", IsoTime(account.CreatedMs)}};
        for (auto const& [kind, id] : account.Logins) {
            if (kind == "custom")
                info["CustomIdInfo"] = {{"CustomId", id}};
            else if (kind == "android")
                info["AndroidDeviceInfo"] = {{"AndroidDeviceId", id}};
            else if (kind == "google")
                info["GooglePlayGamesInfo"] = {{"GooglePlayGamesPlayerId", id}};
        }
        return info;
    }

    json CombinedInfo(const std::string& id, const json& params)
    {
        if (!params.is_null() && !params.is_object()) throw InvalidParams("InfoRequestParameters must be an object");
        json p = params.is_null() ? json::object() : params;
        json payload = json::object();
        if (OptionalBool(p, "GetUserAccountInfo")) {
            auto account = owner.store_->Account(id);
            if (!account) throw BackendError(400, ErrorCode::AccountNotFound, "The account does not exist");
            payload["AccountInfo"] = AccountInfo(*account);
        }
        if (OptionalBool(p, "GetTitleData")) payload["TitleData"] = owner.TitleData();
        if (OptionalBool(p, "GetUserData")) payload["UserData"] = DataObject(owner.store_->UserData(id, false));
        if (OptionalBool(p, "GetUserReadOnlyData"))
            payload["UserReadOnlyData"] = DataObject(owner.store_->UserData(id, true));
        if (OptionalBool(p, "GetUserVirtualCurrency")) payload["UserVirtualCurrency"] = json::object();
        if (OptionalBool(p, "GetPlayerProfile")) {
            json profile = {{"PlayerId", id}};
            const json& constraints = Field(p, "ProfileConstraints");
            if (constraints.is_object() && OptionalBool(constraints, "ShowTotalValueToDateInUsd"))
                profile["TotalValueToDateInUSD"] = 0;
            payload["PlayerProfile"] = profile;
        }
        return payload;
    }

    json Login(const std::string& kind, const std::string& loginId, const json& body)
    {
        CustomTags(body);
        bool create = OptionalBool(body, "CreateAccount");
        int64_t now = owner.NowMs();
        std::string id;
        bool created = false;
        if (create) {
            std::tie(id, created) = owner.store_->FindOrCreateAccount(kind, loginId, now);
        } else {
            auto found = owner.store_->FindLogin(kind, loginId);
            if (!found) throw BackendError(400, ErrorCode::AccountNotFound, "User not found");
            id = *found;
        }
        owner.store_->DeleteSessionsBefore(now);
        std::string ticket = RandomHex(32);
        int64_t expires = now + owner.options_.TicketLifetime.count();
        owner.store_->AddSession(Sha256Hex(ticket), id, expires);
        json result = {{"PlayFabId", id},
                       {"SessionTicket", ticket},
                       {"NewlyCreated", created},
                       {"EntityToken", {{"EntityToken", ticket}, {"TokenExpiration", IsoTime(expires)}}},
                       {"InfoResultPayload", CombinedInfo(id, Field(body, "InfoRequestParameters"))}};
        return result;
    }

    std::string VerifyAuthCode(const std::string& code)
    {
        const std::string& secret = owner.options_.GameServicesSecret;
        auto bad = [] { return BackendError(400, ErrorCode::InvalidAuthCode, "The auth code is not valid"); };
        if (secret.empty()) throw bad();
        auto first = code.find('.');
        auto last = code.rfind('.');
        if (first == std::string::npos || first == last) throw bad();
        std::string signedPart = code.substr(0, last);
        if (!ConstantTimeEquals(HmacSha256Hex(secret, signedPart), code.substr(last + 1))) throw bad();
        if (!owner.store_->ConsumeAuthCode(Sha256Hex(code), owner.NowMs()))
            throw BackendError(400, ErrorCode::InvalidAuthCode, "The auth code was used already");
        return code.substr(0, first);
    }

    json UpdateUserData(const Caller& caller, const json& body)
    {
        CustomTags(body);
        std::map<std::string, std::optional<std::string>> changes;
        auto checkKey = [](const std::string& key) {
            if (!PlainName(key, MaxDataKeyLength, true))
                throw InvalidParams("Data keys are 1 to 64 letters, digits, '_', '-' or '.'");
            // Switches and the signing-key half are the server's to set, per account in read-only data.
            if (key.rfind("CFG_", 0) == 0 || key == SigningKeyName)
                throw BackendError(403, ErrorCode::NotAuthorized, "The key is reserved for the server: " + key);
        };
        const json& data = Field(body, "Data");
        if (!data.is_null()) {
            if (!data.is_object()) throw InvalidParams("Data must be an object");
            for (auto const& [key, value] : data.items()) {
                checkKey(key);
                if (value.is_null())
                    changes[key] = std::nullopt;
                else if (value.is_string() && value.get_ref<const std::string&>().size() <= MaxDataValueLength)
                    changes[key] = value.get<std::string>();
                else
                    throw InvalidParams("Data values are texts of at most 16384 characters");
            }
        }
        const json& remove = Field(body, "KeysToRemove");
        if (!remove.is_null()) {
            if (!remove.is_array()) throw InvalidParams("KeysToRemove must be a list");
            for (auto const& key : remove) {
                if (!key.is_string()) throw InvalidParams("KeysToRemove holds texts");
                checkKey(key.get<std::string>());
                changes[key.get<std::string>()] = std::nullopt;
            }
        }
        if (changes.empty() || changes.size() > MaxDataKeys) throw InvalidParams("An update changes 1 to 10 keys");
        owner.store_->UpdateUserData(caller.PlayFabId, false, changes, owner.NowMs());
        return {{"DataVersion", 0}};
    }

    json WritePlayerEvent(const Caller& caller, const json& body)
    {
        json tags = CustomTags(body);
        std::string name = RequireText(body, "EventName", MaxEventNameLength);
        if (!PlainName(name, MaxEventNameLength, false))
            throw InvalidParams("EventName is letters, digits, '_' and '-'");
        const json& eventBody = Field(body, "Body");
        if (!eventBody.is_null() && !eventBody.is_object()) throw InvalidParams("Body must be an object");
        StoredEvent e{0,           caller.PlayFabId, "player", "", name, eventBody.is_null() ? "{}" : eventBody.dump(),
                      tags.dump(), owner.NowMs()};
        return {{"EventId", std::to_string(owner.store_->AddEvent(e))}};
    }

    json WriteTelemetryEvents(const Caller& caller, const json& body)
    {
        json tags = CustomTags(body);
        const json& events = Field(body, "Events");
        if (!events.is_array() || events.empty() || events.size() > MaxTelemetryBatch)
            throw InvalidParams("Events must be a list of 1 to 200 events");
        std::vector<StoredEvent> batch;
        for (auto const& item : events) {
            if (!item.is_object()) throw InvalidParams("An event must be an object");
            std::string ns = RequireText(item, "EventNamespace", MaxEventNameLength);
            std::string name = RequireText(item, "Name", MaxEventNameLength);
            if (ns.rfind("custom.", 0) != 0 || !PlainName(ns, MaxEventNameLength, true) ||
                !PlainName(name, MaxEventNameLength, false))
                throw InvalidParams("EventNamespace is custom.* and Name is letters, digits, '_' and '-'");
            std::string payload = "{}";
            const json& text = Field(item, "PayloadJSON");
            const json& object = Field(item, "Payload");
            if (text.is_string()) {
                json parsed = json::parse(text.get<std::string>(), nullptr, false);
                if (parsed.is_discarded() || !parsed.is_object())
                    throw InvalidParams("PayloadJSON is not a JSON object");
                payload = parsed.dump();
            } else if (object.is_object()) {
                payload = object.dump();
            } else if (!text.is_null() || !object.is_null()) {
                throw InvalidParams("Payload must be an object");
            }
            batch.push_back({0, caller.PlayFabId, "telemetry", ns, name, payload, tags.dump(), owner.NowMs()});
        }
        json ids = json::array();
        Store::Scope scope(*owner.store_);
        for (auto const& e : batch)
            ids.push_back(std::to_string(owner.store_->AddEvent(e)));
        scope.Commit();
        return {{"AssignedEventIds", ids}};
    }

    json ExecuteFunction(const Caller& caller, const json& body, httplib::Response& res)
    {
        CustomTags(body);
        std::string name = RequireText(body, "FunctionName", MaxEventNameLength);
        json result = {{"FunctionName", name}, {"FunctionResult", nullptr}, {"ExecutionTimeMilliseconds", 0}};
        if (ApplyFault("Function/" + name, res)) return result;
        auto function = owner.functions_.Find(name);
        if (!function) {
            result["Error"] = {
                {"Error", "CloudScriptFunctionNotFound"}, {"Message", "No function named " + name}, {"StackTrace", ""}};
            return result;
        }
        auto start = std::chrono::steady_clock::now();
        FunctionContext context{caller.PlayFabId, *owner.store_, owner.NowMs()};
        try {
            result["FunctionResult"] = (*function)(context, Field(body, "FunctionParameter"));
        } catch (const std::exception&) {
            result["Error"] = {
                {"Error", "FunctionExecutionError"}, {"Message", "The function failed"}, {"StackTrace", ""}};
        }
        result["ExecutionTimeMilliseconds"] =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        return result;
    }

    void AddRoutes()
    {
        Route("/Client/LoginWithCustomID", false, [this](const Caller*, const json& body) {
            return Login("custom", RequireText(body, "CustomId", MaxLoginIdLength), body);
        });
        Route("/Client/LoginWithAndroidDeviceID", false, [this](const Caller*, const json& body) {
            return Login("android", RequireText(body, "AndroidDeviceId", MaxLoginIdLength), body);
        });
        Route("/Client/LoginWithGoogleAccount", false, [this](const Caller*, const json& body) {
            std::string code = RequireText(body, "ServerAuthCode", 512);
            CustomTags(body);
            OptionalBool(body, "CreateAccount");
            return Login("google", VerifyAuthCode(code), body);
        });
        Route("/Client/GetPlayerCombinedInfo", true, [this](const Caller* caller, const json& body) {
            CustomTags(body);
            const json& other = Field(body, "PlayFabId");
            if (!other.is_null() && (!other.is_string() || other.get<std::string>() != caller->PlayFabId))
                throw BackendError(403, ErrorCode::NotAuthorized, "A player can read only their own data");
            return json{{"PlayFabId", caller->PlayFabId},
                        {"InfoResultPayload", CombinedInfo(caller->PlayFabId, Field(body, "InfoRequestParameters"))}};
        });
        Route("/Client/UpdateUserData", true,
              [this](const Caller* caller, const json& body) { return UpdateUserData(*caller, body); });
        Route("/Client/WritePlayerEvent", true,
              [this](const Caller* caller, const json& body) { return WritePlayerEvent(*caller, body); });
        Route("/Event/WriteTelemetryEvents", true,
              [this](const Caller* caller, const json& body) { return WriteTelemetryEvents(*caller, body); });

        // Cloud functions need the response to script a fault of one function.
        server.Post("/CloudScript/ExecuteFunction", [this](const httplib::Request& req, httplib::Response& res) {
            auto start = std::chrono::steady_clock::now();
            owner.faults_.CountRequest("CloudScript/ExecuteFunction");
            try {
                if (!ApplyFault("CloudScript/ExecuteFunction", res)) {
                    if (req.body.size() > owner.options_.MaxBodyBytes)
                        throw BackendError(413, ErrorCode::RequestTooLarge, "The request body is too large");
                    json body = json::parse(req.body, nullptr, false);
                    if (body.is_discarded() || !body.is_object())
                        throw BackendError(400, ErrorCode::InvalidRequest, "The request body is not a JSON object");
                    Caller caller = Authenticate(req);
                    if (body.contains("FunctionName") && body["FunctionName"].is_string())
                        owner.faults_.CountRequest("Function/" + body["FunctionName"].get<std::string>());
                    json data = ExecuteFunction(caller, body, res);
                    if (res.body.empty() && !res.is_chunked_content_provider_)
                        res.set_content(json{{"code", 200}, {"status", "OK"}, {"data", data}}.dump(),
                                        "application/json");
                }
            } catch (const BackendError& e) {
                WriteError(res, e.HttpStatus(), e.Code(), e.what());
            } catch (const json::exception&) {
                WriteError(res, 400, ErrorCode::InvalidParams, "A request field has the wrong type");
            } catch (const std::exception&) {
                WriteError(res, 500, ErrorCode::InternalServerError, "Internal server error");
            }
            Log(req, res.status < 0 ? 200 : res.status, start);
        });

        server.Get("/api/startup", [this](const httplib::Request& req, httplib::Response& res) {
            auto start = std::chrono::steady_clock::now();
            owner.faults_.CountRequest("api/startup");
            if (!ApplyFault("api/startup", res))
                res.set_content(json{{"country", owner.options_.Country}, {"utc", owner.NowMs()}}.dump(),
                                "application/json");
            Log(req, res.status < 0 ? 200 : res.status, start);
        });

        // The size cap holds only where the length is known before reading: a chunked body has none, and a
        // compressed one unpacks to any size. The game sends neither, so refuse both before a byte is read.
        server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
            if (req.has_header("Transfer-Encoding")) {
                WriteError(res, 411, ErrorCode::InvalidRequest, "A request body needs a Content-Length");
            } else if (req.has_header("Content-Encoding") && req.get_header_value("Content-Encoding") != "identity") {
                WriteError(res, 415, ErrorCode::InvalidRequest, "A request body must not be compressed");
            } else {
                return httplib::Server::HandlerResponse::Unhandled;
            }
            res.set_header("Connection", "close"); // the unread body must not be taken for the next request
            return httplib::Server::HandlerResponse::Handled;
        });

        server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
            if (!res.body.empty()) return;
            ErrorCode code = res.status == 404   ? ErrorCode::InvalidRequest
                             : res.status == 413 ? ErrorCode::RequestTooLarge
                                                 : ErrorCode::InvalidRequest;
            WriteError(res, res.status, code, res.status == 404 ? "Unknown operation" : "The request was refused");
        });
    }
};

std::filesystem::path DefaultTitleDataPath()
{
    return std::filesystem::path(QMX_BACKEND_DIR) / "title-data.json";
}

BackendService::BackendService(BackendOptions options)
    : options_(std::move(options)), store_(std::make_unique<Store>(options_.DatabasePath))
{
    if (!options_.NowMs)
        options_.NowMs = [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                .count();
        };
    if (!options_.TitleDataPath.empty()) {
        std::ifstream in(options_.TitleDataPath);
        if (!in) throw std::runtime_error("Cannot read title data: " + options_.TitleDataPath.string());
        json data = json::parse(in, nullptr, false);
        if (data.is_discarded() || !data.is_object())
            throw std::runtime_error("Title data is not a JSON object: " + options_.TitleDataPath.string());
        for (auto const& [key, value] : data.items()) {
            if (!value.is_string()) throw std::runtime_error("Title data value is not a text: " + key);
            titleData_[key] = value.get<std::string>();
        }
    }
    RegisterAccountPropertyFunctions(functions_);
}

BackendService::~BackendService()
{
    Stop();
}

std::map<std::string, std::string> BackendService::TitleData() const
{
    std::lock_guard lock(titleMutex_);
    return titleData_;
}

void BackendService::SetTitleData(const std::string& key, const std::string& value)
{
    std::lock_guard lock(titleMutex_);
    titleData_[key] = value;
}

void BackendService::SetReadOnlyData(const std::string& playFabId, const std::string& key, const std::string& value)
{
    store_->UpdateUserData(playFabId, true, {{key, value}}, NowMs());
}

int64_t BackendService::NowMs() const
{
    return options_.NowMs();
}

std::string BackendService::BaseUrl() const
{
    return "http://" + options_.Host + ":" + std::to_string(port_);
}

void BackendService::Start()
{
    if (impl_) throw std::logic_error("The backend service is already running");
    impl_ = std::make_unique<Impl>(*this);
    auto& server = impl_->server;
    std::size_t threads = options_.Threads;
    server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server.set_tcp_nodelay(true); // before bind, or each keep-alive call waits for the delayed ACK
    server.set_keep_alive_max_count(1000);
    // Idle keep-alive connections hold a worker; a stop waits for them, so keep the idle time short.
    server.set_keep_alive_timeout(2);
    server.set_payload_max_length(options_.MaxBodyBytes * 4);
    server.set_read_timeout(10, 0);
    server.set_write_timeout(10, 0);
    impl_->AddRoutes();
    // The library listens with a backlog of 5, so a burst of new players gets connections reset. Keep the
    // listening socket and widen its backlog once it is bound.
    int listenSocket = -1;
    server.set_socket_options([&listenSocket](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listenSocket = sock;
    });
    if (options_.Port == 0)
        port_ = server.bind_to_any_port(options_.Host);
    else
        port_ = server.bind_to_port(options_.Host, options_.Port) ? options_.Port : -1;
    if (port_ <= 0) {
        impl_.reset();
        throw std::runtime_error("Cannot bind the backend service to " + options_.Host);
    }
    if (listenSocket >= 0) ::listen(listenSocket, 1024);
    server.set_socket_options(nullptr);
    impl_->running = true;
    impl_->thread = std::thread([impl = impl_.get()] { impl->server.listen_after_bind(); });
    // A stop that came before the accept loop started would be lost, and the join would hang.
    for (int i = 0; i < 25000 && !impl_->server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

void BackendService::Stop()
{
    if (!impl_) return;
    faults_.ReleaseSleepers();
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
    impl_.reset();
}

BackendOptions EmbeddedOptions(const std::filesystem::path& dataDir)
{
    BackendOptions options;
    std::filesystem::create_directories(dataDir);
    options.DatabasePath = (dataDir / "quorblen-backend.sqlite").string();
    options.TitleDataPath = DefaultTitleDataPath();
    options.Threads = 16; // one game's few connections, not a crowd
    return options;
}

std::unique_ptr<BackendService> StartEmbeddedBackend(BackendOptions options)
{
    options.Host = "127.0.0.1";
    options.Port = 0;
    auto service = std::make_unique<BackendService>(std::move(options));
    service->Start();
    return service;
}

std::string MakeGameServicesAuthCode(const std::string& secret, const std::string& gamesPlayerId)
{
    std::string signedPart = gamesPlayerId + "." + RandomHex(12);
    return signedPart + "." + HmacSha256Hex(secret, signedPart);
}

} // namespace backend
