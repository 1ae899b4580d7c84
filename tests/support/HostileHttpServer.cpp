/*
 * Listens on a loopback port and gives each connection its own thread, which reads one request up
 * to the blank line and then plays the reply chosen in the constructor. The accept thread lists
 * the sockets and threads; they stay listed until the destructor joins and closes them. Waits on
 * the network are cut into short slices so that every thread soon sees stopping_. All replies go
 * out through SendAll, which counts the bytes and ends a reply when the client hangs up or the
 * server stops.
 */
#include "support/HostileHttpServer.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>

#include <zlib.h>

namespace qmxtest {

namespace {

/// `size` zeros as one gzip member, packed a megabyte at a time.
std::string GzipOfZeros(std::size_t size)
{
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // The same block of zeros is fed again and again, so memory grows with the packed output and
    // not with `size`.
    const std::vector<unsigned char> zeros(std::size_t{1} << 20, 0);
    std::string out;
    std::vector<unsigned char> buffer(std::size_t{1} << 16);
    std::size_t left = size;
    int flush = Z_NO_FLUSH;
    do {
        const std::size_t piece = std::min(left, zeros.size());
        left -= piece;
        // The last piece carries Z_FINISH, which writes the trailer. For 2.5 MiB the pieces are 1,
        // 1 and 0.5 MiB, and the third finishes; a size of 0 still makes one pass and gives a
        // valid empty member.
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = const_cast<unsigned char*>(zeros.data());
        z.avail_in = static_cast<uInt>(piece);
        // A completely filled buffer may mean that more output is waiting, so deflate is called
        // again until it leaves room.
        do {
            z.next_out = buffer.data();
            z.avail_out = static_cast<uInt>(buffer.size());
            deflate(&z, flush);
            out.append(reinterpret_cast<char*>(buffer.data()), buffer.size() - z.avail_out);
        } while (z.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&z);
    return out;
}

} // namespace

const char* HostileHttpServer::Name(Reply reply)
{
    switch (reply) {
    case Reply::EndlessBody:
        return "an endless body";
    case Reply::HugeLength:
        return "a length of 4 GiB";
    case Reply::EndlessChunks:
        return "endless chunks";
    case Reply::GzipBomb:
        return "a gzip bomb";
    case Reply::Trickle:
        return "a trickle";
    case Reply::Silent:
        return "silence";
    }
    return "?";
}

HostileHttpServer::HostileHttpServer(Reply reply, std::size_t bombBytes) : reply_(reply)
{
    // Packed before the socket listens, so a client never waits for the compression.
    if (reply_ == Reply::GzipBomb) bomb_ = GzipOfZeros(bombBytes);
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) throw std::runtime_error("socket failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, which getsockname reads back below; servers can thus
    // run side by side.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on loopback");
    port_ = ntohs(address.sin_port);
    // Started last, when the listener and port are ready. A client may connect as soon as the
    // constructor returns, as the listen queue holds it until it is accepted.
    acceptor_ = std::thread([this] { Accept(); });
}

HostileHttpServer::~HostileHttpServer()
{
    stopping_ = true;
    // Once the acceptor has ended, nothing adds to the two lists any more, so the loops below see
    // every connection.
    acceptor_.join();
    {
        std::lock_guard lock(mutex_);
        // Shutting down wakes threads blocked on their sockets. Closing waits until they are
        // joined, because a closed descriptor's number could be reused while a thread still works
        // with it.
        for (int socket : sockets_)
            ::shutdown(socket, SHUT_RDWR);
    }
    for (auto& connection : connections_)
        connection.join();
    for (int socket : sockets_)
        ::close(socket);
    ::close(listener_);
}

std::string HostileHttpServer::Url(const std::string& path) const
{
    // The path is appended as it is, so it has to begin with a slash.
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void HostileHttpServer::Accept()
{
    while (!stopping_) {
        pollfd wait{listener_, POLLIN, 0};
        if (::poll(&wait, 1, 20) <= 0) continue;
        const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0) continue;
        timeval tick{0, 50000}; // a send that blocks wakes to look at stopping_
        ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &tick, sizeof tick);
        std::lock_guard lock(mutex_);
        // Listed before its thread starts. Serve never closes the socket itself, even when it
        // returns early; that is left to the destructor.
        sockets_.push_back(socket);
        connections_.emplace_back([this, socket] { Serve(socket); });
    }
}

bool HostileHttpServer::SendAll(int socket, const char* data, std::size_t size)
{
    while (size > 0) {
        if (stopping_) return false;
        // MSG_NOSIGNAL turns a write to a closed connection into an error; a SIGPIPE would end the
        // whole test process.
        const ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL);
        // A send that timed out goes back to the stopping_ check and tries the same bytes again.
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
        if (sent <= 0) return false; // the client hung up
        // A send may take only a part: if 20000 of 65536 bytes go, 20000 are counted and the next
        // pass sends the other 45536. Header bytes count too.
        bytesSent_ += static_cast<std::uint64_t>(sent);
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

void HostileHttpServer::Serve(int socket)
{
    std::string request;
    char buffer[4096];
    // The whole text so far is searched, since the blank line may arrive split over two reads.
    while (!stopping_ && request.find("\r\n\r\n") == std::string::npos) {
        pollfd wait{socket, POLLIN, 0};
        if (::poll(&wait, 1, 20) <= 0) continue;
        const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
        if (got <= 0) return;
        request.append(buffer, static_cast<std::size_t>(got));
    }
    if (stopping_) return;
    // Counted only once the headers are complete; a client that leaves earlier returns above and
    // does not count.
    ++requests_;
    const std::string filler(std::size_t{64} << 10, 'x');
    // Each field brings its own line end, and the extra one added here makes the blank line that
    // ends the headers.
    auto header = [&](const std::string& fields) {
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n" + fields + "\r\n";
        return SendAll(socket, head.data(), head.size());
    };
    switch (reply_) {
    case Reply::EndlessBody:
        if (!header("Connection: close\r\n")) return;
        while (SendAll(socket, filler.data(), filler.size())) {
        }
        return;
    case Reply::HugeLength:
        if (!header("Content-Length: 4294967296\r\n")) return;
        while (SendAll(socket, filler.data(), filler.size())) {
        }
        return;
    case Reply::EndlessChunks: {
        if (!header("Transfer-Encoding: chunked\r\n")) return;
        // Chunk sizes are hexadecimal: 10000 is 65536, exactly the filler's 64 KiB. The two must
        // change together or the framing breaks.
        const std::string chunk = "10000\r\n" + filler + "\r\n";
        while (SendAll(socket, chunk.data(), chunk.size())) {
        }
        return;
    }
    case Reply::GzipBomb:
        // The announced length is the packed size, so it gives no hint of how much the body
        // unpacks to.
        if (!header("Content-Encoding: gzip\r\nContent-Length: " + std::to_string(bomb_.size()) + "\r\n")) return;
        SendAll(socket, bomb_.data(), bomb_.size());
        break;
    case Reply::Trickle:
        if (!header("Content-Length: 1000000\r\n")) return;
        // At 50 ms a byte the promised million would take about 50000 seconds, yet data keeps
        // coming, so a client's limit on silence alone does not end it.
        while (SendAll(socket, "x", 1))
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return;
    case Reply::Silent:
        break;
    }
    // Held open without a word until the client or the server goes.
    while (!stopping_) {
        // Whatever the client still sends is read and dropped; a result of 0 or an error means it
        // has gone.
        pollfd wait{socket, POLLIN, 0};
        if (::poll(&wait, 1, 20) > 0 && ::recv(socket, buffer, sizeof buffer, 0) <= 0) return;
    }
}

} // namespace qmxtest
