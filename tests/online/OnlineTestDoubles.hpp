#pragma once

/// Test doubles the online tests share.

/// A blob transfer that counts the requests which keep the calling thread waiting: their answers never pass the
/// dispatcher, so a test that pumps until every sent request is answered must leave them out.

#include <atomic>

#include "core/time/IMonotonicTimeProvider.hpp"
#include "engine/time/Clocks.hpp"
#include "online/cloudsave/IBlobTransfer.hpp"

namespace QMX::Online::test {

class CountingTransfer : public IBlobTransfer
{
public:
    explicit CountingTransfer(IBlobTransfer& inner) : inner_(inner) {}
    engine::Task<BlobResponse> Put(std::string url, BlobHeaders headers, std::string body) override
    {
        return inner_.Put(std::move(url), std::move(headers), std::move(body));
    }
    BlobResponse PutBlocking(std::string url, BlobHeaders headers, std::string body) override
    {
        ++Blocking;
        return inner_.PutBlocking(std::move(url), std::move(headers), std::move(body));
    }
    engine::Task<BlobResponse> Get(std::string url) override { return inner_.Get(std::move(url)); }
    BlobResponse GetBlocking(std::string url) override
    {
        ++Blocking;
        return inner_.GetBlocking(std::move(url));
    }
    std::atomic<int> Blocking{0};

private:
    IBlobTransfer& inner_;
};

/// The monotonic time provider of the server clock, on the test's manual clock.
struct ClockTime : Core::IMonotonicTimeProvider
{
    const engine::ManualClock& Clock;
    explicit ClockTime(const engine::ManualClock& clock) : Clock(clock) {}
    void Initialize() override {}
    int64_t GetTimeMs() const override { return Clock.NowMs(); }
};

} // namespace QMX::Online::test
