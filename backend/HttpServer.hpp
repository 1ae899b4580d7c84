#pragma once

/// The HTTP server of the service: the library's, with requests gathered on one event loop before a worker runs them.

#include <chrono>
#include <cstddef>
#include <memory>

#include <httplib.h>

namespace backend {

/// The library gives each connection a worker for as long as it stays open, so a few hundred clients that
/// trickle their headers in hold every worker and a login waits behind them. Here one thread waits on every
/// connection at once (epoll) until a whole request has come in (its headers, and its body when it is small),
/// and only then hands it to a worker; idle keep-alive connections go back to that thread between requests.
/// The headers of a request have to arrive within the deadline, counted from its first byte.
class HttpServer : public httplib::Server
{
public:
    HttpServer();
    ~HttpServer() override;

    void SetHeaderDeadline(std::chrono::milliseconds deadline) { headerDeadline_ = deadline; }
    void SetTimeouts(std::chrono::seconds keepAlive, std::chrono::seconds read, std::chrono::seconds write);
    /// Threads that run complete requests; set before listening.
    void SetWorkers(std::size_t workers) { workers_ = workers; }
    /// Connections waiting for their request at once; past it the one that has waited longest is closed.
    void SetMaxWaiting(std::size_t connections) { maxWaiting_ = connections; }

    class Gate;

private:
    bool process_and_close_socket(socket_t sock) override;

    /// Runs one request whose first `buffered` bytes the gate has read; answers whether the connection stays.
    friend class Gate;
    bool RunRequest(socket_t sock, std::string& buffered, bool lastRequest);

    std::chrono::milliseconds headerDeadline_ = std::chrono::seconds(5);
    std::chrono::milliseconds keepAlive_ = std::chrono::seconds(2);
    std::chrono::milliseconds read_ = std::chrono::seconds(10);
    std::chrono::milliseconds write_ = std::chrono::seconds(10);
    std::size_t workers_ = 8;
    std::size_t maxWaiting_ = 4096;
    std::unique_ptr<Gate> gate_;
};

} // namespace backend
