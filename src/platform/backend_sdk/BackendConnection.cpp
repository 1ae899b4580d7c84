/*
 * Sends HTTP requests from a pool of worker threads and turns the outcomes into callbacks. Post
 * and Get queue a job under mutex_ and wake a worker, which runs it on its own client and passes
 * the callback to Dispatch. Post sorts its reply into data or error with ReadReply and fires the
 * handlers in events_ first; Get hands over status and body as they came. Close empties the queue,
 * then cuts off running exchanges through stoppers_ until the workers have left. Timeout, size
 * limit and handlers are read without the lock, so they are set before the first request.
 */
#include "platform/backend_sdk/BackendConnection.hpp"

#include <chrono>
#include <cstdint>
#include <thread>
#include <utility>

#include <httplib.h>

#include "platform/backend_sdk/CappedExchange.hpp"

namespace platform {

using nlohmann::json;

namespace {

httplib::Request MakeRequest(const char* method, std::string path, httplib::Headers headers = {})
{
    httplib::Request request;
    request.method = method;
    request.path = std::move(path);
    request.headers = std::move(headers);
    return request;
}

} // namespace

BackendConnection::BackendConnection(std::string baseUrl, Dispatcher dispatcher, std::size_t workers)
    : baseUrl_(std::move(baseUrl)), dispatcher_(std::move(dispatcher))
{
    // A base ending in "host//" becomes "host", so a path starting with a slash does not double
    // it. A lone "/" is left as it is.
    while (baseUrl_.size() > 1 && baseUrl_.back() == '/')
        baseUrl_.pop_back();
    // Asking for 0 workers still starts one, as queued jobs would otherwise never run.
    for (std::size_t i = 0; i < std::max<std::size_t>(workers, 1); ++i)
        workers_.emplace_back([this] { Worker(); });
}

BackendConnection::~BackendConnection()
{
    Close();
}

// Must not run on a worker thread, such as in a completion without a dispatcher: the loop would
// wait for that worker's own entry in stoppers_ to go.
void BackendConnection::Close()
{
    std::deque<std::function<void(void*)>> dropped; // requests not yet sent go with the connection
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        dropped.swap(jobs_);
    }
    // Outside the lock: a dropped request's callback ends its waiter, which may run at once and call in again.
    dropped.clear();
    wake_.notify_all();
    // A worker may take up a request just after a stop: repeat until every worker has left.
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            // Each worker removes its own entry as it leaves, and one that has not registered yet
            // sees stopping_ and returns. An empty map therefore means that no further job will be
            // taken up.
            if (stoppers_.empty()) break;
            for (auto const& [client, stop] : stoppers_)
                stop();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The check lets the destructor call Close again after an explicit Close.
    for (auto& t : workers_)
        if (t.joinable()) t.join();
}

bool BackendConnection::Stopping()
{
    std::lock_guard lock(mutex_);
    return stopping_;
}

void BackendConnection::OnApiError(std::function<void(const PlayFabError&, const json& request)> handler)
{
    events_->ApiError.push_back(std::move(handler));
}

void BackendConnection::OnApiResponse(std::function<void(const std::string& path)> handler)
{
    events_->ApiResponse.push_back(std::move(handler));
}

void BackendConnection::Worker()
{
    httplib::Client client(baseUrl_);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    client.set_connection_timeout(5, 0);
    {
        std::lock_guard lock(mutex_);
        // Checked under the same lock as the registration: either Close finds this client in
        // stoppers_, or the worker sees the stop and never starts.
        if (stopping_) return;
        stoppers_[&client] = [&client] { client.stop(); };
    }
    for (;;) {
        std::function<void(void*)> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // A stop wins over jobs still in the queue.
            if (stopping_) break;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        auto ms = readTimeout_.count();
        // The client takes whole seconds and microseconds: 30500 ms becomes 30 and 500000.
        client.set_read_timeout(ms / 1000, (ms % 1000) * 1000);
        job(&client);
    }
    // The entry points at the local client, so it must go before the client does; the lock keeps
    // Close from calling it meanwhile.
    std::lock_guard lock(mutex_);
    stoppers_.erase(&client);
}

void BackendConnection::Dispatch(std::function<void()> work)
{
    if (dispatcher_)
        dispatcher_(std::move(work));
    else
        work();
}

// Decides in a fixed order: no reply, status 200, an error reply with an integer "errorCode", then
// anything else by status. Exactly one of the returned pair is set.
std::pair<std::optional<json>, std::optional<PlayFabError>> BackendConnection::ReadReply(const std::string& path,
                                                                                         bool reached, int status,
                                                                                         const std::string& body,
                                                                                         const std::string& failure)
{
    PlayFabError error;
    error.RequestPath = path;
    if (!reached) {
        error.Error = PlayFabErrorCode::ConnectionError;
        error.ErrorName = "ConnectionError";
        error.ErrorMessage = failure;
        return {std::nullopt, error};
    }
    error.HttpCode = status;
    json reply = json::parse(body, nullptr, false);
    if (status == 200) {
        // Only the "data" member is passed on. A 200 without it counts as a JsonParseError, not as
        // empty data.
        if (!reply.is_discarded() && reply.is_object() && reply.contains("data")) return {reply["data"], std::nullopt};
        error.Error = PlayFabErrorCode::JsonParseError;
        error.ErrorName = "JsonParseError";
        error.ErrorMessage = "The reply is not a valid backend reply";
        return {std::nullopt, error};
    }
    if (!reply.is_discarded() && reply.is_object() && reply.contains("errorCode") &&
        reply["errorCode"].is_number_integer()) {
        // A text field that holds something else is a reply we cannot read: a failed call, not a throw on the
        // worker thread.
        auto text = [&reply](const char* key) -> std::optional<std::string> {
            // A missing or null field reads as empty text; no value at all means the field has
            // another type.
            auto it = reply.find(key);
            if (it == reply.end() || it->is_null()) return std::string{};
            if (!it->is_string()) return std::nullopt;
            return it->get<std::string>();
        };
        auto name = text("error"), message = text("errorMessage"), httpStatus = text("status");
        if (!name || !message || !httpStatus) {
            error.Error = PlayFabErrorCode::JsonParseError;
            error.ErrorName = "JsonParseError";
            error.ErrorMessage = "The error reply is malformed";
            return {std::nullopt, error};
        }
        error.Error = static_cast<PlayFabErrorCode>(reply["errorCode"].get<int>());
        // A reply without a name gets the one belonging to its code.
        error.ErrorName = name->empty() ? PlayFabErrorCodeName(error.Error) : *name;
        error.ErrorMessage = *message;
        error.HttpStatus = *httpStatus;
        if (reply.contains("errorDetails") && reply["errorDetails"].is_object()) {
            std::map<std::string, std::vector<std::string>> details;
            // Entries of another shape are skipped without failing the reply: {"Email": ["bad",
            // 5], "Name": 1} keeps only "bad" under "Email".
            for (auto const& [key, lines] : reply["errorDetails"].items())
                if (lines.is_array())
                    for (auto const& line : lines)
                        if (line.is_string()) details[key].push_back(line.get<std::string>());
            error.ErrorDetails = details;
        }
        return {std::nullopt, error};
    }
    // A reply that is not ours (a proxy, a crash page): judge by the status alone.
    error.Error = status == 500                    ? PlayFabErrorCode::InternalServerError
                  : status >= 502 && status <= 504 ? PlayFabErrorCode::ServiceUnavailable
                                                   : PlayFabErrorCode::Unknown;
    error.ErrorName = PlayFabErrorCodeName(error.Error);
    error.ErrorMessage = status == 502 ? "Bad gateway" : "HTTP status " + std::to_string(status);
    return {std::nullopt, error};
}

void BackendConnection::Post(std::string path, json body, std::map<std::string, std::string> headers, Completion done)
{
    // The dispatched work shares ownership of the handlers and does not use the connection itself,
    // so it can still run after the connection is gone.
    auto events = events_;
    auto job = [this, events, path = std::move(path), body = std::move(body), headers = std::move(headers),
                done = std::move(done)](void* raw) mutable {
        auto& client = *static_cast<httplib::Client*>(raw);
        auto request = MakeRequest("POST", path, httplib::Headers(headers.begin(), headers.end()));
        request.set_header("Content-Type", "application/json");
        request.body = body.dump();
        CappedReply res = CappedExchange(client, std::move(request), maxReplyBytes_);
        if (Stopping()) return; // cut off by the close: nobody is left to hear it
        // Without a reply there is no status to read, so 0 is passed and ReadReply goes by the
        // failure text.
        auto [data, error] = ReadReply(path, res.Reached(), res.Reached() ? res.Result->status : 0, res.Body,
                                       res.Failure(maxReplyBytes_));
        Dispatch([events, path, body = std::move(body), data = std::move(data), error = std::move(error),
                  done = std::move(done)]() mutable {
            if (error)
                for (auto const& handler : events->ApiError)
                    handler(*error, WithoutCredentials(body));
            else
                for (auto const& handler : events->ApiResponse)
                    handler(path);
            done(std::move(data), std::move(error));
        });
    };
    {
        std::lock_guard lock(mutex_);
        // Queued under the lock that the worker's wait uses, so the wake-up below cannot be
        // missed.
        jobs_.push_back(std::move(job));
        ++requestsStarted_;
    }
    wake_.notify_one();
}

// Fires none of the request event handlers, unlike Post; the caller's callback alone hears the
// outcome.
void BackendConnection::Get(std::string path, std::function<void(int, std::string, std::string)> done)
{
    auto job = [this, path = std::move(path), done = std::move(done)](void* raw) mutable {
        auto& client = *static_cast<httplib::Client*>(raw);
        CappedReply res = CappedExchange(client, MakeRequest("GET", path), maxReplyBytes_);
        if (Stopping()) return;
        int status = res.Reached() ? res.Result->status : 0;
        std::string body = std::move(res.Body);
        // The error text is empty whenever a reply came, so a 404 arrives as status 404 with no
        // error. Without a reply the status is 0 and the text names the size limit or the
        // transport error.
        std::string error = res.Reached()  ? std::string{}
                            : res.TooLarge ? res.Failure(maxReplyBytes_)
                                           : httplib::to_string(res.Result.error());
        Dispatch([done = std::move(done), status, body = std::move(body), error = std::move(error)]() mutable {
            done(status, std::move(body), std::move(error));
        });
    };
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        ++requestsStarted_;
    }
    wake_.notify_one();
}

} // namespace platform
