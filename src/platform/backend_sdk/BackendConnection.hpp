#pragma once

/// The HTTP link to one backend address: a few worker threads with keep-alive connections, replies handed
/// back through a dispatcher (the game's main thread), and the request events every failure and reply fires.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/backend_sdk/PlayFabError.hpp"
#include "platform/backend_sdk/PlayFabModels.hpp"

namespace platform {

/// Runs a piece of work on the thread that owns the callbacks; safe to call from any thread.
using Dispatcher = std::function<void(std::function<void()>)>;

/// Handlers of the request events. Fired through the dispatcher, before the request's own callback.
struct BackendRequestEvents
{
    std::vector<std::function<void(const PlayFabError&, const nlohmann::json& request)>> ApiError;
    std::vector<std::function<void(const std::string& path)>> ApiResponse;
};

class BackendConnection
{
public:
    using Completion = std::function<void(std::optional<nlohmann::json> data, std::optional<PlayFabError> error)>;

    /// `baseUrl` like "http://127.0.0.1:8080". Without a dispatcher, completions run on a worker thread.
    explicit BackendConnection(std::string baseUrl, Dispatcher dispatcher = {}, std::size_t workers = 4);
    ~BackendConnection();
    /// Drops the requests not yet sent, stops the ones on the wire (their callbacks report the failure through
    /// the dispatcher) and ends the workers; later requests fail at once. The destructor does it too.
    void Close();
    BackendConnection(const BackendConnection&) = delete;
    BackendConnection& operator=(const BackendConnection&) = delete;

    const std::string& BaseUrl() const { return baseUrl_; }
    void SetReadTimeout(std::chrono::milliseconds timeout) { readTimeout_ = timeout; }
    /// The largest reply body read, counted after unpacking; a larger one ends its request and fails the call
    /// with "The reply is larger than N bytes". Set before requests are sent.
    void SetMaxReplyBytes(std::size_t bytes) { maxReplyBytes_ = bytes; }
    static constexpr std::size_t DefaultMaxReplyBytes = 8 * 1024 * 1024;

    /// Handlers are added before requests are sent (at initialisation); they live as long as the connection.
    void OnApiError(std::function<void(const PlayFabError&, const nlohmann::json& request)> handler);
    void OnApiResponse(std::function<void(const std::string& path)> handler);

    /// POSTs a JSON body; `done` gets the reply's "data" or the error, through the dispatcher.
    void Post(std::string path, nlohmann::json body, std::map<std::string, std::string> headers, Completion done);
    /// GETs a path; `done` gets the status and body, empty status when no reply came (for plain endpoints).
    void Get(std::string path, std::function<void(int status, std::string body, std::string error)> done);
    /// Requests handed to the workers so far, counted as they are queued (before they reach the wire).
    int RequestsStarted() const { return requestsStarted_.load(); }

    /// Turns one HTTP outcome into data or an error; exposed for tests.
    static std::pair<std::optional<nlohmann::json>, std::optional<PlayFabError>>
    ReadReply(const std::string& path, bool reached, int status, const std::string& body, const std::string& failure);

private:
    void Worker();
    void Dispatch(std::function<void()> work);
    bool Stopping();

    std::string baseUrl_;
    Dispatcher dispatcher_;
    std::chrono::milliseconds readTimeout_{30000};
    std::size_t maxReplyBytes_ = DefaultMaxReplyBytes;
    std::shared_ptr<BackendRequestEvents> events_ = std::make_shared<BackendRequestEvents>();
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void(void* client)>> jobs_;
    std::atomic<int> requestsStarted_{0};
    bool stopping_ = false;
    /// Per worker, what cuts its request short; a close must not wait out a stuck reply.
    std::map<const void*, std::function<void()>> stoppers_;
    std::vector<std::thread> workers_;
};

} // namespace platform
