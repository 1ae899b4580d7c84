#pragma once

/// The blob transfer over HTTP: a new client per request on a thread of its own, replies handed to the main
/// thread through the dispatcher, every request bounded by time-outs and every reply body by a size cap.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <future>
#include <list>
#include <mutex>
#include <set>

#include "online/cloudsave/IBlobTransfer.hpp"
#include "platform/backend_sdk/BackendConnection.hpp"

namespace httplib {
class Client;
}

namespace QMX::Online {

class HttpBlobTransfer final : public IBlobTransfer
{
public:
    /// The download address comes from the backend, so what it answers is not trusted: a reply body over
    /// `maxReplyBytes` (unpacked) fails with BlobResponse::TooLarge, and nothing may wait for ever on the main
    /// thread: a request that takes longer than `timeout` in all fails.
    explicit HttpBlobTransfer(platform::Dispatcher dispatcher, std::chrono::seconds timeout = std::chrono::seconds(30),
                              std::size_t maxReplyBytes = DefaultMaxReplyBytes);
    /// The largest save the game writes is well under a megabyte; 16 MiB leaves it room to grow.
    static constexpr std::size_t DefaultMaxReplyBytes = std::size_t{16} << 20;
    /// Closes first.
    ~HttpBlobTransfer() override;
    /// Stops the requests still on the wire at once (they fail) and waits for their threads; later requests
    /// fail at once. At quit, while those waiting for the answers still live.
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
    std::size_t maxReplyBytes_;
    std::mutex mutex_;
    std::list<std::future<void>> running_;
    /// The clients of the requests on the wire, which a close cuts short.
    mutable std::mutex clientsMutex_;
    mutable std::set<httplib::Client*> clients_;
    std::atomic<bool> closed_{false};
};

} // namespace QMX::Online
