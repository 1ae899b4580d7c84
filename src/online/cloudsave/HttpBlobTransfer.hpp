#pragma once

/// The blob transfer over HTTP: a new client per request on a thread of its own, replies handed to the main
/// thread through the dispatcher, every request bounded by time-outs.

#include <chrono>
#include <future>
#include <list>
#include <mutex>

#include "online/cloudsave/IBlobTransfer.hpp"
#include "platform/backend_sdk/BackendConnection.hpp"

namespace QMX::Online {

class HttpBlobTransfer final : public IBlobTransfer
{
public:
    /// Nothing may wait for ever on the main thread: a request that takes longer than `timeout` fails.
    explicit HttpBlobTransfer(platform::Dispatcher dispatcher, std::chrono::seconds timeout = std::chrono::seconds(30));
    /// Waits for requests still on the wire (each bounded by the time-out).
    ~HttpBlobTransfer() override;
    /// The same wait, earlier: at quit, while those waiting for the answers still live.
    void Close();

    engine::Task<BlobResponse> Put(std::string url, BlobHeaders headers, std::string body) override;
    BlobResponse PutBlocking(std::string url, BlobHeaders headers, std::string body) override;
    engine::Task<BlobResponse> Get(std::string url) override;
    BlobResponse GetBlocking(std::string url) override;

private:
    BlobResponse Send(const std::string& method, const std::string& url, const BlobHeaders& headers,
                      const std::string& body) const;
    engine::Task<BlobResponse> OnThread(std::string method, std::string url, BlobHeaders headers, std::string body);

    platform::Dispatcher dispatcher_;
    std::chrono::seconds timeout_;
    std::mutex mutex_;
    std::list<std::future<void>> running_;
};

} // namespace QMX::Online
