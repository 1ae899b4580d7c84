// The service under hostile input: what a request claims must not decide what it costs.

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "BackendFixture.hpp"
#include "support/TestFolder.hpp"

namespace backend::test {

using nlohmann::json;

using BackendHardeningTest = BackendFixture;

TEST_F(BackendHardeningTest, RefusedFunctionNamesAreNeverCounted)
{
    auto [id, ticket] = Login("names");
    std::string longName(200, 'f');
    EXPECT_EQ(Call(ticket, longName, json::object()).Status, 400);
    EXPECT_EQ(service->Faults().Requests("Function/" + longName), 0);
    EXPECT_EQ(Call(ticket, "GetAccountProperties", json::object()).Status, 200);
    EXPECT_EQ(service->Faults().Requests("Function/GetAccountProperties"), 1);
}

TEST(BackendHardening, FunctionsAreNotCountedOutsideFaultMode)
{
    auto service = StartEmbeddedBackend();
    httplib::Client client("127.0.0.1", service->Port());
    auto login =
        client.Post("/Client/LoginWithCustomID", R"({"CustomId":"c","CreateAccount":true})", "application/json");
    std::string ticket = json::parse(login->body)["data"]["SessionTicket"];
    auto res = client.Post("/CloudScript/ExecuteFunction", {{"X-Authorization", ticket}},
                           R"({"FunctionName":"GetAccountProperties"})", "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(service->Faults().Requests("Function/GetAccountProperties"), 0);
}

TEST_F(BackendHardeningTest, DeeplyNestedBodiesAreRefusedOnInput)
{
    auto [id, ticket] = Login("deep");
    auto nested = [](int depth) { return "{\"P\":" + std::string(depth, '[') + std::string(depth, ']') + "}"; };
    struct Case
    {
        const char* what;
        std::string path;
        std::string body;
        int status;
    } const cases[] = {
        {"event body at the cap", "/Client/WritePlayerEvent", R"({"EventName":"e","Body":)" + nested(30) + "}", 200},
        {"event body past the cap", "/Client/WritePlayerEvent", R"({"EventName":"e","Body":)" + nested(1500) + "}",
         400},
        {"telemetry text past the cap", "/Event/WriteTelemetryEvents",
         json{{"Events", {{{"EventNamespace", "custom.t"}, {"Name", "n"}, {"PayloadJSON", nested(1500)}}}}}.dump(),
         400},
    };
    for (auto const& c : cases) {
        auto r = PostRaw(c.path, c.body, ticket);
        EXPECT_EQ(r.Status, c.status) << c.what;
        if (c.status == 400) {
            EXPECT_EQ(r.Body["error"], "InvalidParams") << c.what;
        }
    }
    EXPECT_EQ(service->Data().EventCount(), 1);
}

namespace {

/// A client that sends its request headers one byte at a time, as long as the server listens.
class DribblingClient
{
public:
    explicit DribblingClient(int port)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        thread_ = std::thread([this] { Run(); });
    }
    ~DribblingClient()
    {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    /// True once the server ended the connection.
    bool Closed() const { return closed_; }

private:
    void Run()
    {
        const std::string line = "POST /Client/LoginWithCustomID HTTP/1.1\r\nX-Pad: ";
        for (std::size_t i = 0; connected_ && !stop_; ++i) {
            char byte = i < line.size() ? line[i] : 'a';
            if (::send(fd_, &byte, 1, MSG_NOSIGNAL) != 1) break;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 100) > 0) { // readable: a reply or the end
                char buf[256];
                if (::recv(fd_, buf, sizeof buf, 0) <= 0) break;
            }
        }
        closed_ = true;
    }
    int fd_ = -1;
    bool connected_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<bool> closed_{false};
    std::thread thread_;
};

} // namespace

TEST(BackendHardening, SlowHeadersCannotHoldEveryWorker)
{
    BackendOptions options;
    options.Threads = 2;
    options.HeaderDeadline = std::chrono::milliseconds(600);
    auto service = StartEmbeddedBackend(options);
    DribblingClient first(service->Port());
    DribblingClient second(service->Port());

    // Both workers are taken; a player still gets an answer once the slow requests run out of time.
    httplib::Client client("127.0.0.1", service->Port());
    client.set_connection_timeout(5);
    client.set_read_timeout(5);
    auto res = client.Post("/Client/LoginWithCustomID", R"({"CustomId":"p","CreateAccount":true})", "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((!first.Closed() || !second.Closed()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(first.Closed());
    EXPECT_TRUE(second.Closed());
}

TEST(BackendHardening, SlowPeersDoNotDelayALogin)
{
    // Far more slow peers than workers, and a deadline longer than the client waits: a worker per connection
    // would leave the login queued behind them.
    BackendOptions options;
    options.Threads = 2;
    options.HeaderDeadline = std::chrono::seconds(60);
    auto service = StartEmbeddedBackend(options);
    std::vector<std::unique_ptr<DribblingClient>> slow;
    for (int i = 0; i < 40; ++i)
        slow.push_back(std::make_unique<DribblingClient>(service->Port()));

    for (const char* id : {"first", "second", "third"}) {
        httplib::Client client("127.0.0.1", service->Port());
        client.set_connection_timeout(10);
        client.set_read_timeout(10);
        auto res = client.Post("/Client/LoginWithCustomID", json{{"CustomId", id}, {"CreateAccount", true}}.dump(),
                               "application/json");
        ASSERT_TRUE(res) << id;
        EXPECT_EQ(res->status, 200) << id;
    }
    for (auto const& s : slow)
        EXPECT_FALSE(s->Closed()); // still trickling, not yet past their deadline
}

TEST(BackendHardening, ALockHeldForAMomentIsWaitedFor)
{
    qmxtest::TestFolder folder("qmx-backend");
    BackendOptions options;
    options.DatabasePath = (folder / "state.sqlite").string();
    options.FaultMode = true;
    auto service = StartEmbeddedBackend(options);

    // Another program on the same file (a second game, a backup tool) holds the write lock.
    SQLite::Database other(options.DatabasePath, SQLite::OPEN_READWRITE);
    other.exec("BEGIN IMMEDIATE");
    auto login = std::async(std::launch::async, [&] {
        httplib::Client client("127.0.0.1", service->Port());
        return client.Post("/Client/LoginWithCustomID", R"({"CustomId":"w","CreateAccount":true})", "application/json");
    });
    while (service->Faults().Requests("Client/LoginWithCustomID") == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the moment the lock is held
    other.exec("COMMIT");
    auto res = login.get();
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200) << res->body;
}

TEST(BackendHardening, ACorruptDatabaseIsKeptAsideAndTheSaveIsUntouched)
{
    qmxtest::TestFolder folder("qmx-backend");
    const std::string garbage(4096, 'x');
    const std::string save = "QSAVE\x01 the player's progress";
    folder.Write("quorblen-backend.sqlite", garbage);
    folder.Write("quorblen.qsave", save);
    std::vector<std::string> warnings;
    auto options = EmbeddedOptions(folder.Path());
    options.Warn = [&warnings](const std::string& line) { warnings.push_back(line); };

    auto service = StartEmbeddedBackend(options);
    httplib::Client client("127.0.0.1", service->Port());
    auto res =
        client.Post("/Client/LoginWithCustomID", R"({"CustomId":"fresh","CreateAccount":true})", "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);

    auto read = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read(folder / "quorblen-backend.sqlite.corrupt"), garbage);
    EXPECT_EQ(read(folder / "quorblen.qsave"), save);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("quorblen-backend.sqlite.corrupt"), std::string::npos) << warnings[0];
}

} // namespace backend::test
