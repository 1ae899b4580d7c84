#include "backend/HttpServer.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace backend {

namespace {

using Clock = std::chrono::steady_clock;

/// True when `events` arrive on the socket within `wait` (retrying interrupted waits).
bool Ready(socket_t sock, short events, std::chrono::milliseconds wait)
{
    auto until = Clock::now() + wait;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        pollfd p{sock, events, 0};
        int n = ::poll(&p, 1, static_cast<int>(std::max<long long>(left, 0)));
        if (n > 0) return true;
        if (n == 0 || errno != EINTR) return false;
    }
}

/// One connection's socket, read through a buffer (the library reads a request line byte by byte).
class DeadlineStream : public httplib::Stream
{
public:
    DeadlineStream(socket_t sock, std::chrono::milliseconds read, std::chrono::milliseconds write)
        : sock_(sock), read_(read), write_(write)
    {}

    void StartHeaders(Clock::time_point deadline)
    {
        headerDeadline_ = deadline;
        inHeaders_ = true;
    }
    void HeadersDone() { inHeaders_ = false; }
    bool Expired() const { return expired_; }

    bool is_readable() const override { return Ready(sock_, POLLIN, ReadWait()); }
    bool is_writable() const override { return Ready(sock_, POLLOUT, write_); }

    ssize_t read(char* ptr, size_t size) override
    {
        if (offset_ == filled_) {
            if (!is_readable()) {
                if (inHeaders_) expired_ = true;
                return -1;
            }
            ssize_t n;
            do
                n = ::recv(sock_, buffer_.data(), buffer_.size(), 0);
            while (n < 0 && errno == EINTR);
            if (n <= 0) return n;
            offset_ = 0;
            filled_ = static_cast<std::size_t>(n);
        }
        std::size_t count = std::min(size, filled_ - offset_);
        std::memcpy(ptr, buffer_.data() + offset_, count);
        offset_ += count;
        return static_cast<ssize_t>(count);
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        if (!is_writable()) return -1;
        ssize_t n;
        do
            n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
        while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { Address(true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { Address(false, ip, port); }
    socket_t socket() const override { return sock_; }

private:
    std::chrono::milliseconds ReadWait() const
    {
        if (!inHeaders_) return read_;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(headerDeadline_ - Clock::now());
        return std::clamp(left, std::chrono::milliseconds(0), read_);
    }

    void Address(bool remote, std::string& ip, int& port) const
    {
        sockaddr_storage addr{};
        socklen_t length = sizeof addr;
        auto* raw = reinterpret_cast<sockaddr*>(&addr);
        if ((remote ? ::getpeername(sock_, raw, &length) : ::getsockname(sock_, raw, &length)) != 0) return;
        char text[INET6_ADDRSTRLEN] = {};
        if (addr.ss_family == AF_INET) {
            auto* in = reinterpret_cast<sockaddr_in*>(&addr);
            ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
            port = ntohs(in->sin_port);
        } else if (addr.ss_family == AF_INET6) {
            auto* in = reinterpret_cast<sockaddr_in6*>(&addr);
            ::inet_ntop(AF_INET6, &in->sin6_addr, text, sizeof text);
            port = ntohs(in->sin6_port);
        }
        ip = text;
    }

    socket_t sock_;
    std::chrono::milliseconds read_;
    std::chrono::milliseconds write_;
    Clock::time_point headerDeadline_{};
    bool inHeaders_ = false;
    bool expired_ = false;
    std::array<char, 4096> buffer_{};
    std::size_t offset_ = 0;
    std::size_t filled_ = 0;
};

} // namespace

void HttpServer::SetTimeouts(std::chrono::seconds keepAlive, std::chrono::seconds read, std::chrono::seconds write)
{
    keepAlive_ = keepAlive;
    read_ = read;
    write_ = write;
    set_keep_alive_timeout(keepAlive.count());
    set_read_timeout(read.count(), 0);
    set_write_timeout(write.count(), 0);
}

bool HttpServer::process_and_close_socket(socket_t sock)
{
    DeadlineStream stream(sock, read_, write_);
    bool ok = false;
    // The library's keep-alive loop, with the header deadline around each request.
    for (std::size_t left = keep_alive_max_count_; left > 0 && svr_sock_ != INVALID_SOCKET; --left) {
        bool waiting = true;
        auto idleUntil = Clock::now() + keepAlive_;
        // Wake now and then so a stop does not wait for the idle time.
        while (waiting && svr_sock_ != INVALID_SOCKET && Clock::now() < idleUntil)
            waiting = !Ready(sock, POLLIN, std::chrono::milliseconds(50));
        if (waiting) break;
        stream.StartHeaders(Clock::now() + headerDeadline_);
        bool closed = false;
        ok = process_request(stream, left == 1, closed, [&stream](httplib::Request&) { stream.HeadersDone(); });
        if (!ok || closed || stream.Expired()) break;
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}

} // namespace backend
