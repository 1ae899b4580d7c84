#pragma once

/// GET and PUT of whole byte bodies by absolute address: the cloud save's drop zone and save downloads.

#include <string>
#include <utility>
#include <vector>

#include "engine/tasks/Task.hpp"

namespace QMX::Online {

struct BlobResponse
{
    int Status = 0; // 0 when no reply arrived
    std::string Body;
    std::string Error;     // why no reply arrived
    bool TooLarge = false; // the reply was refused for its size
    bool IsSuccess() const { return Status >= 200 && Status <= 299; }
};

using BlobHeaders = std::vector<std::pair<std::string, std::string>>;

class IBlobTransfer
{
public:
    virtual ~IBlobTransfer() = default;
    /// Awaited without blocking; completes on the main thread.
    virtual engine::Task<BlobResponse> Put(std::string url, BlobHeaders headers, std::string body) = 0;
    /// Sent on another thread while the calling thread waits, up to the transfer's time-out.
    virtual BlobResponse PutBlocking(std::string url, BlobHeaders headers, std::string body) = 0;
    virtual engine::Task<BlobResponse> Get(std::string url) = 0;
    virtual BlobResponse GetBlocking(std::string url) = 0;
};

} // namespace QMX::Online
