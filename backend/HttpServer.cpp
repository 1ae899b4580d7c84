#include "backend/HttpServer.hpp"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace backend {

namespace {

using Clock = std::chrono::steady_clock;

/// Headers longer than this end the connection (the library itself stops at 8 KiB).
constexpr std::size_t MaxHeaderBytes = 16 * 1024;
/// Bodies up to this size are gathered before a worker runs the request; larger ones (blobs) are read by the
/// worker, under the read timeout.
constexpr std::size_t MaxGatheredBody = 64 * 1024;
/// How often the gate looks for connections past their deadline.
constexpr auto SweepInterval = std::chrono::milliseconds(50);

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

void SetBlocking(socket_t sock, bool blocking)
{
    int flags = ::fcntl(sock, F_GETFL, 0);
    ::fcntl(sock, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK));
}

void Close(socket_t sock)
{
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
}

/// The value of a header in a raw header block, matched without regard to case; empty when absent.
std::string HeaderValue(std::string_view block, std::string_view name)
{
    std::size_t at = block.find("\r\n");
    while (at != std::string_view::npos && at + 2 < block.size()) {
        std::size_t start = at + 2;
        std::size_t end = block.find("\r\n", start);
        std::string_view line = block.substr(start, end == std::string_view::npos ? end : end - start);
        if (line.size() > name.size() && line[name.size()] == ':' &&
            std::equal(name.begin(), name.end(), line.begin(),
                       [](char a, char b) { return std::tolower(a) == std::tolower(b); })) {
            std::string_view value = line.substr(name.size() + 1);
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
                value.remove_prefix(1);
            while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
                value.remove_suffix(1);
            return std::string(value);
        }
        at = end;
    }
    return {};
}

/// One connection's socket for one request: first what the gate already read, then the socket itself.
class WorkerStream : public httplib::Stream
{
public:
    WorkerStream(socket_t sock, std::string& buffered, std::chrono::milliseconds read, std::chrono::milliseconds write)
        : sock_(sock), buffered_(buffered), read_(read), write_(write)
    {}

    bool is_readable() const override { return offset_ < buffered_.size() || Ready(sock_, POLLIN, read_); }
    bool is_writable() const override { return Ready(sock_, POLLOUT, write_); }

    ssize_t read(char* ptr, size_t size) override
    {
        if (offset_ == buffered_.size()) {
            if (!Ready(sock_, POLLIN, read_)) return -1;
            std::array<char, 4096> chunk;
            ssize_t n;
            do
                n = ::recv(sock_, chunk.data(), chunk.size(), 0);
            while (n < 0 && errno == EINTR);
            if (n <= 0) return n;
            buffered_.erase(0, offset_);
            offset_ = 0;
            buffered_.append(chunk.data(), static_cast<std::size_t>(n));
        }
        std::size_t count = std::min(size, buffered_.size() - offset_);
        std::memcpy(ptr, buffered_.data() + offset_, count);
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

    /// Drops what the request used, keeping bytes of the next one that came with it.
    void KeepRest() { buffered_.erase(0, offset_); }

private:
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
    std::string& buffered_;
    std::size_t offset_ = 0;
    std::chrono::milliseconds read_;
    std::chrono::milliseconds write_;
};

} // namespace

/// The event loop that waits for whole requests, and the workers that run them.
class HttpServer::Gate
{
public:
    Gate(HttpServer& server) : server_(server)
    {
        epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
        wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        epoll_event e{};
        e.events = EPOLLIN;
        e.data.fd = wake_;
        ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &e);
        loop_ = std::thread([this] { Loop(); });
        for (std::size_t i = 0; i < std::max<std::size_t>(server_.workers_, 1); ++i)
            workers_.emplace_back([this] { Work(); });
    }

    ~Gate() { Stop(); }

    /// Takes a connection to wait for its next request; `buffered` holds bytes of it already read.
    void Admit(socket_t sock, std::string buffered, std::size_t requestsLeft)
    {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) {
                Close(sock);
                return;
            }
            incoming_.push_back({sock, std::move(buffered), requestsLeft});
        }
        Wake();
    }

    void Stop()
    {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            stopping_ = true;
        }
        Wake();
        jobsReady_.notify_all();
        if (loop_.joinable()) loop_.join();
        for (auto& w : workers_)
            w.join();
        for (auto& job : jobs_)
            Close(job.Sock);
        for (auto& job : incoming_)
            Close(job.Sock);
        jobs_.clear();
        incoming_.clear();
        ::close(wake_);
        ::close(epoll_);
    }

private:
    struct Job
    {
        socket_t Sock;
        std::string Buffered;
        std::size_t RequestsLeft;
    };

    struct Waiting
    {
        std::string Buffered;
        std::size_t RequestsLeft = 0;
        Clock::time_point Deadline;
        uint64_t Order = 0;        // admission order; the lowest is closed first when the gate is full
        bool Started = false;      // the request's first byte is in
        std::size_t HeaderEnd = 0; // past the blank line once the headers are in
        std::size_t Needed = 0;    // bytes the whole request takes, once known
    };

    void Wake()
    {
        uint64_t one = 1;
        [[maybe_unused]] auto n = ::write(wake_, &one, sizeof one);
    }

    void Loop()
    {
        std::array<epoll_event, 256> events;
        auto nextSweep = Clock::now() + SweepInterval;
        for (;;) {
            int n = ::epoll_wait(epoll_, events.data(), static_cast<int>(events.size()),
                                 static_cast<int>(SweepInterval.count()));
            {
                std::lock_guard lock(mutex_);
                if (stopping_) break;
            }
            for (int i = 0; i < n; ++i) {
                int fd = events[static_cast<std::size_t>(i)].data.fd;
                if (fd == wake_) {
                    uint64_t count;
                    [[maybe_unused]] auto r = ::read(wake_, &count, sizeof count);
                    TakeIncoming();
                } else {
                    Receive(fd);
                }
            }
            if (Clock::now() >= nextSweep) {
                Sweep();
                nextSweep = Clock::now() + SweepInterval;
            }
        }
        for (auto& [fd, w] : waiting_)
            Close(fd);
        waiting_.clear();
    }

    void TakeIncoming()
    {
        std::deque<Job> taken;
        {
            std::lock_guard lock(mutex_);
            taken.swap(incoming_);
        }
        for (auto& job : taken) {
            if (waiting_.size() >= server_.maxWaiting_) DropOldest();
            SetBlocking(job.Sock, false);
            Waiting w;
            w.RequestsLeft = job.RequestsLeft;
            w.Order = nextOrder_++;
            w.Deadline = Clock::now() + server_.keepAlive_;
            auto& slot = waiting_[job.Sock] = std::move(w);
            epoll_event e{};
            e.events = EPOLLIN | EPOLLRDHUP;
            e.data.fd = job.Sock;
            ::epoll_ctl(epoll_, EPOLL_CTL_ADD, job.Sock, &e);
            if (!job.Buffered.empty()) {
                slot.Buffered = std::move(job.Buffered);
                Progress(job.Sock, slot);
            }
        }
    }

    void DropOldest()
    {
        auto oldest = std::min_element(waiting_.begin(), waiting_.end(),
                                       [](auto const& a, auto const& b) { return a.second.Order < b.second.Order; });
        if (oldest != waiting_.end()) Forget(oldest->first, true);
    }

    /// Reads what the socket has and passes the request on once it is whole.
    void Receive(socket_t sock)
    {
        auto it = waiting_.find(sock);
        if (it == waiting_.end()) return;
        std::array<char, 4096> chunk;
        bool ended = false;
        for (;;) {
            ssize_t n = ::recv(sock, chunk.data(), chunk.size(), 0);
            if (n > 0) {
                it->second.Buffered.append(chunk.data(), static_cast<std::size_t>(n));
                if (it->second.Buffered.size() > MaxHeaderBytes + MaxGatheredBody) break;
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            ended = true; // the peer stopped sending, or an error
            break;
        }
        Progress(sock, it->second);
        // A peer that stopped sending still gets the answer to a whole request; one cut short is closed.
        if (ended && waiting_.contains(sock)) Forget(sock, true);
    }

    void Progress(socket_t sock, Waiting& w)
    {
        auto now = Clock::now();
        if (!w.Started && !w.Buffered.empty()) {
            w.Started = true;
            w.Deadline = now + server_.headerDeadline_;
        }
        if (w.HeaderEnd == 0) {
            std::size_t end = w.Buffered.find("\r\n\r\n");
            if (end == std::string::npos) {
                if (w.Buffered.size() > MaxHeaderBytes) Forget(sock, true);
                return;
            }
            w.HeaderEnd = end + 4;
            std::string_view block(w.Buffered.data(), w.HeaderEnd);
            std::string length = HeaderValue(block, "Content-Length");
            std::size_t body = 0;
            bool small = HeaderValue(block, "Transfer-Encoding").empty();
            if (small && !length.empty()) {
                try {
                    std::size_t used = 0;
                    unsigned long long value = std::stoull(length, &used);
                    small = used == length.size() && value <= MaxGatheredBody;
                    body = static_cast<std::size_t>(value);
                } catch (const std::exception&) {
                    small = false; // the worker answers the bad header
                }
            }
            w.Needed = w.HeaderEnd + (small ? body : 0);
            w.Deadline = now + server_.read_;
        }
        if (w.Buffered.size() >= w.Needed) Pass(sock);
    }

    /// Closes the connections whose request did not come in time.
    void Sweep()
    {
        auto now = Clock::now();
        std::vector<socket_t> late;
        for (auto const& [fd, w] : waiting_)
            if (w.Deadline <= now) late.push_back(fd);
        for (socket_t fd : late)
            Forget(fd, true);
    }

    void Forget(socket_t sock, bool close)
    {
        ::epoll_ctl(epoll_, EPOLL_CTL_DEL, sock, nullptr);
        waiting_.erase(sock);
        if (close) Close(sock);
    }

    void Pass(socket_t sock)
    {
        auto it = waiting_.find(sock);
        Job job{sock, std::move(it->second.Buffered), it->second.RequestsLeft};
        Forget(sock, false);
        SetBlocking(sock, true);
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        jobsReady_.notify_one();
    }

    void Work()
    {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                jobsReady_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                if (stopping_) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            bool last = job.RequestsLeft <= 1;
            if (server_.RunRequest(job.Sock, job.Buffered, last) && !last)
                Admit(job.Sock, std::move(job.Buffered), job.RequestsLeft - 1);
            else
                Close(job.Sock);
        }
    }

    HttpServer& server_;
    int epoll_ = -1;
    int wake_ = -1;
    std::thread loop_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable jobsReady_;
    bool stopping_ = false;
    std::deque<Job> incoming_;
    std::deque<Job> jobs_;
    std::unordered_map<socket_t, Waiting> waiting_; // the loop thread's alone
    uint64_t nextOrder_ = 0;
};

namespace {

/// The library's accept loop hands each connection here; the gate takes it at once.
class GateQueue : public httplib::TaskQueue
{
public:
    explicit GateQueue(HttpServer::Gate& gate) : gate_(gate) {}
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override { gate_.Stop(); }

private:
    HttpServer::Gate& gate_;
};

} // namespace

HttpServer::HttpServer()
{
    new_task_queue = [this] {
        gate_ = std::make_unique<Gate>(*this);
        return new GateQueue(*gate_);
    };
}

HttpServer::~HttpServer()
{
    if (gate_) gate_->Stop();
}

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
    gate_->Admit(sock, {}, keep_alive_max_count_);
    return true;
}

bool HttpServer::RunRequest(socket_t sock, std::string& buffered, bool lastRequest)
{
    WorkerStream stream(sock, buffered, read_, write_);
    bool closed = false;
    bool ok = process_request(stream, lastRequest, closed, [](httplib::Request&) {});
    stream.KeepRest();
    return ok && !closed && svr_sock_ != INVALID_SOCKET;
}

} // namespace backend
