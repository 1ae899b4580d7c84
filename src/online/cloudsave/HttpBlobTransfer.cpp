#include "online/cloudsave/HttpBlobTransfer.hpp"

#include <httplib.h>

#include "online/backend/MainThreadReply.hpp"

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

HttpBlobTransfer::HttpBlobTransfer(platform::Dispatcher dispatcher, std::chrono::seconds timeout)
    : dispatcher_(std::move(dispatcher)), timeout_(timeout)
{}

HttpBlobTransfer::~HttpBlobTransfer()
{
    Close();
}

void HttpBlobTransfer::Close()
{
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
    httplib::Headers sent;
    std::string contentType = "application/octet-stream";
    for (auto const& [name, value] : headers) {
        if (name == "Content-Type")
            contentType = value;
        else
            sent.emplace(name, value);
    }
    httplib::Result result = method == "PUT" ? client.Put(target, sent, body, contentType) : client.Get(target, sent);
    if (!result) return {0, {}, httplib::to_string(result.error())};
    return {result->status, result->body, {}};
}

engine::Task<BlobResponse> HttpBlobTransfer::OnThread(std::string method, std::string url, BlobHeaders headers,
                                                      std::string body)
{
    return AwaitReply<BlobResponse>([&, this](ReplyHandle<BlobResponse> reply) {
        std::lock_guard lock(mutex_);
        running_.remove_if(
            [](std::future<void>& f) { return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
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
