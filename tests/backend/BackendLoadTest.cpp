#include <thread>

#include "BackendFixture.hpp"

namespace backend::test {

using nlohmann::json;

/// A bounded version of the load figure: many players at once, none of their calls or events lost.
TEST_F(BackendFixture, ManyPlayersAtOnceLoseNoCallAndNoEvent)
{
    constexpr int Players = 12;
    constexpr int Calls = 40;
    std::atomic<int> failed{0};
    std::atomic<int> eventsSent{0};
    std::vector<std::thread> players;
    for (int p = 0; p < Players; ++p)
        players.emplace_back([&, p] {
            httplib::Client client("127.0.0.1", service->Port());
            client.set_keep_alive(true);
            auto post = [&](const char* path, const json& body, const std::string& ticket) -> std::optional<json> {
                httplib::Headers headers;
                if (!ticket.empty()) headers.emplace("X-Authorization", ticket);
                auto res = client.Post(path, headers, body.dump(), "application/json");
                if (!res || res->status != 200) {
                    ++failed;
                    return std::nullopt;
                }
                return json::parse(res->body)["data"];
            };
            auto login = post("/Client/LoginWithCustomID",
                              {{"CustomId", "load-" + std::to_string(p)}, {"CreateAccount", true}}, "");
            if (!login) return;
            std::string ticket = (*login)["SessionTicket"];
            for (int i = 0; i < Calls; ++i) {
                if (i % 3 == 0 && post("/Client/WritePlayerEvent", {{"EventName", "e"}}, ticket))
                    ++eventsSent;
                else if (i % 3 == 1)
                    post("/Client/UpdateUserData", {{"Data", {{"K", std::to_string(i)}}}}, ticket);
                else if (i % 3 == 2)
                    post("/CloudScript/ExecuteFunction",
                         {{"FunctionName", "SetAccountProperties"},
                          {"FunctionParameter", {{"Properties", {{{"Key", "N"}, {"Value", std::to_string(i)}}}}}}},
                         ticket);
            }
        });
    for (auto& t : players)
        t.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(service->Data().EventCount(), eventsSent.load());
    EXPECT_EQ(eventsSent, Players * ((Calls + 2) / 3));
}

} // namespace backend::test
