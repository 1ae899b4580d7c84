/*
 * Sends each blob request with its own httplib client on its own thread, and lets a close cut them
 * all short. The awaited calls go through OnThread, which keeps the thread's future and posts the
 * reply through the dispatcher; the blocking calls wait for the thread directly. Both meet in
 * Send, which registers its client while the exchange runs. Two locks split the state: one guards
 * the registered clients, the other the futures.
 */
#include "online/cloudsave/HttpBlobTransfer.hpp"

#include <thread>

#include <httplib.h>

#include "online/backend/MainThreadReply.hpp"
#include "platform/backend_sdk/CappedExchange.hpp"

namespace QMX::Online {

namespace {

/// "http://host:port" and "/path?query" of an absolute address; empty origin when it is none.
std::pair<std::string, std::string> SplitUrl(const std::string& url)
{
    auto scheme = url.find("://");
    if (scheme == std::string::npos) return {};
    auto path = url.find('/', scheme + 3);
    if (path == std::string::npos) return {url, "/"};
    return {url.substr(0, path), url.substr(path)};
}

} // namespace

HttpBlobTransfer::HttpBlobTransfer(platform::Dispatcher dispatcher, std::chrono::seconds timeout,
                                   std::size_t maxReplyBytes)
    : dispatcher_(std::move(dispatcher)), timeout_(timeout), maxReplyBytes_(maxReplyBytes)
{}

HttpBlobTransfer::~HttpBlobTransfer()
{
    Close();
}

void HttpBlobTransfer::Close()
{
    // Set before the clients are scanned: a request that registers later sees the flag and gives
    // up, one that registered earlier is found and stopped. A second call, as from the destructor
    // after an explicit close, finds nothing left to stop.
    closed_ = true;
    // A client stopped before its socket opened would go on: repeat until every request has left.
    for (;;) {
        {
            std::lock_guard lock(clientsMutex_);
            if (clients_.empty()) break;
            for (httplib::Client* client : clients_)
                client->stop();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::lock_guard lock(mutex_);
    for (auto& request : running_)
        request.wait();
}

BlobResponse HttpBlobTransfer::Send(const std::string& method, const std::string& url, const BlobHeaders& headers,
                                    const std::string& body) const
{
    auto [origin, target] = SplitUrl(url);
    if (origin.empty()) return {0, {}, "Not an absolute address"};
    httplib::Client client(origin);
    client.set_connection_timeout(timeout_);
    client.set_read_timeout(timeout_);
    client.set_write_timeout(timeout_);
    {
        std::lock_guard lock(clientsMutex_);
        // Tested under the same lock as the insertion, so no client can slip in after Close has
        // seen the set empty.
        if (closed_) return {0, {}, "The transfer is closed"};
        clients_.insert(&client);
    }
    // However the exchange ends, a close must not wait for this client.
    struct Registration
    {
        std::mutex& Mutex;
        std::set<httplib::Client*>& Clients;
        httplib::Client* Client;
        ~Registration()
        {
            std::lock_guard lock(Mutex);
            Clients.erase(Client);
        }
    } registration{clientsMutex_, clients_, &client};
    httplib::Request request;
    request.method = method;
    request.path = target;
    std::string contentType = "application/octet-stream";
    // Content-Type is held back from the list so that a PUT carries it once, with the binary
    // default when the caller gives none.
    for (auto const& [name, value] : headers) {
        if (name == "Content-Type")
            contentType = value;
        else
            request.headers.emplace(name, value);
    }
    if (method == "PUT") {
        request.set_header("Content-Type", contentType);
        request.body = body;
    }
    // A body that keeps trickling in never trips the read time-out, so the whole exchange has a deadline too.
    const auto deadline = std::chrono::steady_clock::now() + timeout_;
    platform::CappedReply reply = platform::CappedExchange(client, std::move(request), maxReplyBytes_, [&] {
        return !closed_ && std::chrono::steady_clock::now() < deadline;
    });
    if (!reply.Reached()) {
        BlobResponse failed{0, {}, reply.Failure(maxReplyBytes_)};
        failed.TooLarge = reply.TooLarge;
        // A stopped client reports some transport error; the close is named as the real cause, but
        // a refusal for size keeps its own text.
        if (closed_ && !reply.TooLarge) failed.Error = "The transfer is closed";
        return failed;
    }
    // Any status counts as a reply here, so a 404 comes back with its body and the caller must ask
    // IsSuccess.
    return {reply.Result->status, std::move(reply.Body), {}};
}

engine::Task<BlobResponse> HttpBlobTransfer::OnThread(std::string method, std::string url, BlobHeaders headers,
                                                      std::string body)
{
    return AwaitReply<BlobResponse>([&, this](ReplyHandle<BlobResponse> reply) {
        std::lock_guard lock(mutex_);
        // Destroying a future from std::async waits for its thread, so only finished ones are
        // dropped; otherwise starting a request could block on an older one.
        running_.remove_if(
            [](std::future<void>& f) { return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        // The strings are captured by value because the thread runs on after this call has
        // returned.
        running_.push_back(std::async(std::launch::async, [this, method, url, headers, body, reply] {
            BlobResponse response = Send(method, url, headers, body);
            dispatcher_([reply, response = std::move(response)]() mutable { reply(std::move(response)); });
        }));
    });
}
engine::Task<BlobResponse> HttpBlobTransfer::Put(std::string url, BlobHeaders headers, std::string body)
{
    return OnThread("PUT", std::move(url), std::move(headers), std::move(body));
}

BlobResponse HttpBlobTransfer::PutBlocking(std::string url, BlobHeaders headers, std::string body)
{
    // Capturing by reference is fine here, as get() holds this frame until the thread is done. The
    // reply skips the dispatcher, whose thread may be the one waiting.
    return std::async(std::launch::async, [&] { return Send("PUT", url, headers, body); }).get();
}

engine::Task<BlobResponse> HttpBlobTransfer::Get(std::string url)
{
    return OnThread("GET", std::move(url), {}, {});
}

BlobResponse HttpBlobTransfer::GetBlocking(std::string url)
{
    return std::async(std::launch::async, [&] { return Send("GET", url, {}, {}); }).get();
}

} // namespace QMX::Online
