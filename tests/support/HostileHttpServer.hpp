#pragma once
/// A local HTTP server on loopback that answers every request with one hostile reply, for the limits of the
/// game's HTTP clients: an endless body, a length of 4 GiB, endless chunks, a gzip bomb, a trickle, silence.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qmxtest {

class HostileHttpServer
{
public:
    enum class Reply
    {
        EndlessBody,   // 200 without a length, bytes until the client hangs up
        HugeLength,    // "Content-Length: 4294967296", then bytes until the client hangs up
        EndlessChunks, // chunked, a chunk of 64 KiB after another for ever
        GzipBomb,      // "Content-Encoding: gzip": a small body that unpacks to `bombBytes` of zeros
        Trickle,       // a length of 1 MB, then a byte every 50 ms
        Silent,        // reads the request and never answers
    };
    static const char* Name(Reply reply);

    explicit HostileHttpServer(Reply reply, std::size_t bombBytes = std::size_t{256} << 20);
    ~HostileHttpServer();
    HostileHttpServer(const HostileHttpServer&) = delete;
    HostileHttpServer& operator=(const HostileHttpServer&) = delete;

    /// "http://127.0.0.1:PORT" + path.
    std::string Url(const std::string& path = "/save") const;
    /// Requests whose headers were read so far.
    int Requests() const { return requests_.load(); }
    std::uint64_t BytesSent() const { return bytesSent_.load(); }
    /// The size of the gzip bomb's body as sent.
    std::size_t BombBodyBytes() const { return bomb_.size(); }

private:
    void Accept();
    void Serve(int socket);
    bool SendAll(int socket, const char* data, std::size_t size);

    Reply reply_;
    std::string bomb_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> requests_{0};
    std::atomic<std::uint64_t> bytesSent_{0};
    std::mutex mutex_;
    std::vector<int> sockets_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

} // namespace qmxtest
