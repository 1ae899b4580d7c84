/*
 * Runs a real BackendConnection against an httplib server in the same process and checks what
 * comes back when a reply is oversized or malformed. SetUp registers the handlers, binds a free
 * port, starts the listening thread and then builds the connection from that port, so the order
 * there matters. Each test makes a call, turns its callback into a future and inspects the data or
 * error that arrives. Memory is judged by the peak of the whole process, which covers server and
 * client together.
 */
#include "platform/backend_sdk/BackendConnection.hpp"

#include <chrono>
#include <cstdint>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

namespace platform {

namespace {

/// The process's peak resident memory so far, in KiB ("VmHWM").
int64_t PeakResidentKiB()
{
    // The kernel writes the line as the label, blanks, a number and a unit. Cutting the six
    // characters of the label leaves text that stoll can read, since it skips leading blanks and
    // stops at the unit. A missing file or line gives 0. The mark rises but does not fall back
    // when memory is freed, so a short spike between two readings still shows in their difference.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
    return 0;
}

// Packs the zeros in 1 MiB steps, so the unpacked size is never held in memory at once. A size
// that is no multiple of 1 MiB is rounded up to the next one, and a size of 0 gives an empty
// string.
std::string GzipOfZeros(std::size_t size)
{
    httplib::detail::gzip_compressor gzip;
    const std::string chunk(1 << 20, '\0');
    std::string packed;
    // The third argument marks the last piece, which lets gzip write its trailer. For 256 MiB the
    // loop runs 256 times and the flag is true only when done is 255 MiB.
    for (std::size_t done = 0; done < size; done += chunk.size())
        gzip.compress(chunk.data(), chunk.size(), done + chunk.size() >= size, [&](const char* data, std::size_t n) {
            packed.append(data, n);
            return true;
        });
    return packed;
}

} // namespace

/// A hostile server on loopback: replies that never end, lie about their size, or unpack into gigabytes.
class BackendConnectionTest : public ::testing::Test
{
protected:
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::unique_ptr<BackendConnection> connection;

    void SetUp() override
    {
        server.set_tcp_nodelay(true);
        const std::string zeros(64 * 1024, '\0');
        // The provider is called again after each 64 KiB write and never calls done() on the sink,
        // so the chunked reply ends only when a write fails. The zeros are captured by value
        // because the handlers run after SetUp has returned.
        auto endless = [zeros](std::size_t, httplib::DataSink& sink) { return sink.write(zeros.data(), zeros.size()); };
        server.Get("/endless", [endless](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/json", endless);
        });
        server.Post("/Client/Endless", [endless](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/json", endless);
        });
        // Claims 4 GiB and sends for as long as anyone reads.
        server.Post("/Client/Claims4GiB", [endless](const httplib::Request&, httplib::Response& res) {
            res.status = 200;
            // The declared length is 4 GiB, but each call sends 64 KiB whatever the offset, since
            // every byte is the same. The length divides evenly into 65536 such writes.
            res.set_content_provider(
                std::size_t{4} << 30, "application/json",
                [endless](std::size_t offset, std::size_t, httplib::DataSink& sink) { return endless(offset, sink); });
        });
        // About 250 KB on the wire, 256 MiB unpacked; made once for all cases.
        static const std::string bomb = GzipOfZeros(std::size_t{256} << 20);
        // No capture is needed because bomb is static. It is built during the first SetUp, so its
        // cost is already part of the peak when a test takes its first memory reading.
        server.Post("/Client/Bomb", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Content-Encoding", "gzip");
            res.set_content(bomb, "application/json");
        });
        server.Post("/Client/Small", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"code":200,"status":"OK","data":{"Ok":true}})", "application/json");
        });
        // Each row spoils one field of an otherwise usable error reply: a number for the error
        // name, an object for the message, an array for the status, or a plain string where a list
        // of detail lines belongs.
        struct Malformed
        {
            const char* path;
            const char* body;
        };
        for (auto const& m : std::initializer_list<Malformed>{
                 {"/Client/ErrorNumber", R"({"code":400,"errorCode":1000,"error":7,"errorMessage":"x"})"},
                 {"/Client/MessageObject", R"({"code":400,"errorCode":1000,"error":"E","errorMessage":{"a":1}})"},
                 {"/Client/StatusArray", R"({"code":400,"errorCode":1000,"status":[1],"errorMessage":"x"})"},
                 {"/Client/DetailsNotLines", R"({"code":400,"errorCode":1000,"errorDetails":{"k":"v"}})"},
             }) {
            std::string body = m.body;
            server.Post(m.path, [body](const httplib::Request&, httplib::Response& res) {
                res.status = 400;
                res.set_content(body, "application/json");
            });
        }
        // Binding before the thread starts makes the port known here, so the connection's address
        // can be built from it. The wait below matters for teardown too: stop() has an effect only
        // on a server that is already running, and join() would otherwise wait for a loop nobody
        // ends.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        connection = std::make_unique<BackendConnection>("http://127.0.0.1:" + std::to_string(port));
    }

    void TearDown() override
    {
        // The client goes first, while its server still exists. The listening thread returns only
        // after stop(), so join() has to come last.
        connection.reset();
        server.stop();
        thread.join();
    }

    using Outcome = std::pair<std::optional<nlohmann::json>, std::optional<PlayFabError>>;
    // Makes the callback style call blocking. The promise keeps the outcome, so it does not matter
    // whether the callback runs before or after get_future(). On success the first half holds the
    // data object of the reply, on failure the second half holds the error.
    Outcome Post(const std::string& path)
    {
        std::promise<Outcome> done;
        connection->Post(path, nlohmann::json::object(), {}, [&](auto data, auto error) {
            done.set_value({std::move(data), std::move(error)});
        });
        auto future = done.get_future();
        EXPECT_EQ(future.wait_for(std::chrono::seconds(60)), std::future_status::ready) << path;
        return future.get();
    }
};

TEST_F(BackendConnectionTest, OversizedRepliesFailTheCallWithinTheCap)
{
    // 1 << 20 is the 1048576 that the error message has to name.
    connection->SetMaxReplyBytes(1 << 20);
    const int64_t before = PeakResidentKiB();
    // The three replies reach the cap in different ways: one has no length at all, one announces
    // far too much, and one is small on the wire, so that only counting unpacked bytes can catch
    // it.
    for (const char* path : {"/Client/Endless", "/Client/Claims4GiB", "/Client/Bomb"}) {
        SCOPED_TRACE(path);
        auto [data, error] = Post(path);
        EXPECT_FALSE(data);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->ErrorMessage, "The reply is larger than 1048576 bytes");
        EXPECT_EQ(error->RequestPath, path);
    }
    // Whatever the replies claimed or unpacked to, the game grew by little more than the cap.
    RecordProperty("PeakGrowthKiB", std::to_string(PeakResidentKiB() - before));
    // 32 MiB leaves room for buffers around the 1 MiB cap, yet is far below the 256 MiB that the
    // packed reply would take if it were unpacked whole.
    EXPECT_LT(PeakResidentKiB() - before, 32 * 1024);
    auto [data, error] = Post("/Client/Small");
    ASSERT_TRUE(data) << "the connection is still usable after an aborted reply";
    EXPECT_EQ((*data)["Ok"], true);
}

TEST_F(BackendConnectionTest, AnEndlessPlainReplyIsCutAtTheCap)
{
    connection->SetMaxReplyBytes(1 << 20);
    std::promise<std::pair<int, std::string>> done;
    connection->Get("/endless", [&](int status, std::string body, std::string error) {
        // A body that got through is reported by its size alone, so a failing comparison does not
        // print a megabyte of zeros.
        done.set_value({status, body.empty() ? error : "a body of " + std::to_string(body.size())});
    });
    auto future = done.get_future();
    ASSERT_EQ(future.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    auto [status, text] = future.get();
    // A reply that was cut off reports status 0, although the server had begun to answer normally.
    EXPECT_EQ(status, 0);
    EXPECT_EQ(text, "The reply is larger than 1048576 bytes");
}

TEST_F(BackendConnectionTest, AMalformedErrorReplyIsAParseError)
{
    for (const char* path : {"/Client/ErrorNumber", "/Client/MessageObject", "/Client/StatusArray"}) {
        SCOPED_TRACE(path);
        auto [data, error] = Post(path);
        EXPECT_FALSE(data);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->Error, PlayFabErrorCode::JsonParseError);
        EXPECT_EQ(error->ErrorName, "JsonParseError");
        // The HTTP status survives even though the body could not be used.
        EXPECT_EQ(error->HttpCode, 400);
        EXPECT_EQ(error->ErrorMessage, "The error reply is malformed");
    }
    // Wrongly shaped details do not spoil the rest of the reply: the numeric code 1000 still
    // arrives as InvalidParams, unlike the three cases above.
    auto [data, error] = Post("/Client/DetailsNotLines");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Error, PlayFabErrorCode::InvalidParams) << "details that are not lists of lines are left out";
    EXPECT_FALSE(error->ErrorDetails && !error->ErrorDetails->empty());
}

} // namespace platform
