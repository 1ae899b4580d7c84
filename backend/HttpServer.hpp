#pragma once

/// The HTTP server of the service: the library's, with a total deadline for each request's headers.

#include <chrono>

#include <httplib.h>

namespace backend {

/// The library restarts its read timeout on every byte, so a client that sends one header byte every few
/// seconds holds a worker for ever. Here the whole header block has to arrive within the deadline, counted
/// from the request's first byte; a request that misses it ends its connection.
class HttpServer : public httplib::Server
{
public:
    void SetHeaderDeadline(std::chrono::milliseconds deadline) { headerDeadline_ = deadline; }
    void SetTimeouts(std::chrono::seconds keepAlive, std::chrono::seconds read, std::chrono::seconds write);

private:
    bool process_and_close_socket(socket_t sock) override;

    std::chrono::milliseconds headerDeadline_ = std::chrono::seconds(5);
    std::chrono::milliseconds keepAlive_ = std::chrono::seconds(2);
    std::chrono::milliseconds read_ = std::chrono::seconds(10);
    std::chrono::milliseconds write_ = std::chrono::seconds(10);
};

} // namespace backend
