// The cloud save over loopback: sessions, the drop zone and the save descriptor, as the game's client meets them.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "BackendFixture.hpp"
#include "backend/RequestFields.hpp"

namespace backend::test {

using nlohmann::json;

namespace {

/// A drop-zone address cut into what the client joins a blob name between.
struct DropZoneAddress
{
    std::string Path;  // "/dropzone/<id>"
    std::string Query; // "?sv=...&se=...&sig=..."
};

DropZoneAddress Split(const std::string& uri)
{
    auto pathStart = uri.find('/', uri.find("//") + 2);
    auto queryStart = uri.find('?');
    return {uri.substr(pathStart, queryStart - pathStart), uri.substr(queryStart)};
}

// Only the time varies, because the tests tell saves apart by their time and their HMAC.
json Meta(const std::string& time)
{
    return {{"Version", 1}, {"Revision", 3}, {"GameId", "g1"}, {"OwnerId", "o1"}, {"Time", time}};
}

} // namespace

class CloudSaveTest : public BackendFixture
{
protected:
    // One opened session as the client holds it. The ticket proves the player and the token proves
    // the session; a send needs both, and a newer session makes the token useless while the ticket
    // still works.
    struct Session
    {
        std::string Ticket;
        json Open; // the "V3-OpenSession" reply
        std::string Token() const { return Open["SessionToken"]; }
        DropZoneAddress Zone() const { return Split(Open["DropzoneUri"]); }
    };

    // The save functions report a refusal as a "Code" inside a reply with status 200. The status
    // is therefore checked here once, and the callers look only at the code.
    json Function(const std::string& ticket, const std::string& name, const json& parameter)
    {
        auto r = Call(ticket, name, parameter);
        EXPECT_EQ(r.Status, 200) << r.Body.dump();
        return r.Data()["FunctionResult"];
    }

    // The null defaults stand for a client without a local save. Each call starts a new session,
    // which takes over from the player's previous one.
    Session Open(const std::string& ticket, const json& meta = nullptr, const json& hmac = nullptr)
    {
        return {ticket,
                Function(ticket, "V3-OpenSession", {{"ClientSaveMetaData", meta}, {"ClientSaveBase64HMAC", hmac}})};
    }

    /// PUTs bytes as the game's upload does; answers the status and the blob's full address.
    std::pair<int, std::string> Upload(const DropZoneAddress& zone, const std::string& name, const std::string& bytes,
                                       httplib::Headers headers = {{"x-ms-blob-type", "BlockBlob"},
                                                                   {"x-ms-version", "2021-12-02"}})
    {
        httplib::Client client("127.0.0.1", service->Port());
        std::string target = zone.Path + "/" + name + zone.Query;
        auto res = client.Put(target, headers, bytes, "application/octet-stream");
        // Status 0 means that no HTTP answer arrived. The returned address keeps the signed query,
        // and the tests pass it on unchanged as the "SaveUri" of a send.
        return {res ? res->status : 0, service->BaseUrl() + target};
    }

    std::optional<std::string> Download(const std::string& uri)
    {
        httplib::Client client("127.0.0.1", service->Port());
        // The address must begin with the service's base URL, since that many characters are cut
        // off to leave the path and query. No ticket is sent: the address alone has to grant the
        // read.
        auto res = client.Get(uri.substr(service->BaseUrl().size()));
        if (!res || res->status != 200) return std::nullopt;
        return res->body;
    }

    json Send(const Session& session, const std::string& uri, const std::string& hmac, const json& meta)
    {
        // An ordinary send carries an empty rollback tag.
        json save = {{"SaveMetaData", meta}, {"Base64HMAC", hmac}, {"SaveUri", uri}, {"RollbackTag", ""}};
        return Function(session.Ticket, "V3-SendSave", {{"Save", save}, {"SaveWriteToken", session.Token()}});
    }

    /// Opens a session and stores one save through it.
    Session Store(const std::string& ticket, const std::string& bytes, const std::string& hmac, const json& meta)
    {
        // Opening here replaces the player's earlier session, so later sends have to use the
        // session that is returned.
        auto session = Open(ticket);
        auto [status, uri] = Upload(session.Zone(), "o1/g1/1700000000.qsave", bytes);
        EXPECT_EQ(status, 201);
        EXPECT_EQ(Send(session, uri, hmac, meta)["Code"], 0);
        return session;
    }
};

TEST_F(CloudSaveTest, ASaveGoesUpThroughTheDropZoneAndComesBack)
{
    auto [id, ticket] = Login("saver");
    auto first = Open(ticket);
    EXPECT_EQ(first.Open["Code"], 2); // ServerSaveIsMissing
    EXPECT_TRUE(first.Open["Save"].is_null());
    EXPECT_EQ(first.Token().size(), 64u);

    // The client reads the expiry only where "se=" is not the first parameter; it must outlast a session.
    std::string query = first.Zone().Query;
    // Looking for "&se=" rather than "se=" makes sure that another parameter comes before the
    // expiry.
    auto se = query.find("&se=");
    ASSERT_NE(se, std::string::npos) << query;
    EXPECT_NE(query.rfind("?se=", 0), 0u);
    // The value starts 4 characters after the '&' and ends at the next one. In "?sv=1&se=abc&sp=w"
    // the match is at 5 and the next '&' at 12, so 12 - 5 - 4 = 3 characters from position 9 give
    // "abc". Were the expiry last, the length would wrap to a huge number and substr would stop at
    // the end.
    std::string expiry = query.substr(se + 4, query.find('&', se + 1) - se - 4);
    // The false keeps a '+' as it is instead of turning it into a space, so a time zone offset
    // such as +00:00 would survive the decoding.
    auto expires = fields::ParseIsoTime(httplib::detail::decode_url(expiry, false));
    ASSERT_TRUE(expires);
    // The fixture's clock counts milliseconds, so the difference is compared with 24 hours in the
    // same unit.
    EXPECT_GT(*expires - now->load(), std::chrono::milliseconds(std::chrono::hours(24)).count());

    const std::string bytes(5000, 's');
    // An upload alone does not change the cloud save; the send that follows names the blob and
    // makes it the save.
    auto [status, uri] = Upload(first.Zone(), "o1/g1/1700000000.qsave", bytes);
    ASSERT_EQ(status, 201);
    EXPECT_EQ(Send(first, uri, "hmac-1", Meta("2024-05-01T10:00:00+00:00"))["Code"], 0);

    auto got = Function(ticket, "V3-GetSave", json::object());
    ASSERT_EQ(got["Code"], 0);
    EXPECT_EQ(got["Save"]["Base64HMAC"], "hmac-1");
    EXPECT_EQ(got["Save"]["SaveMetaData"]["Time"], "2024-05-01T10:00:00+00:00");
    EXPECT_EQ(got["Save"]["RollbackTag"], "");
    EXPECT_EQ(Download(got["Save"]["SaveUri"]), bytes);

    // The cases are compared with the save stored above, hmac-1 at 10:00 UTC. An equal HMAC
    // answers 4. Otherwise the times decide: 11:00 is later and answers 1, 09:00 is earlier and
    // answers 0. A time that cannot be read, or no local save, also answers 0, so the client loads
    // the cloud's save.
    struct Case
    {
        const char* what;
        json meta;
        json hmac;
        int code;
    } const cases[] = {
        {"the same save", Meta("2024-05-01T10:00:00+00:00"), "hmac-1", 4},           // ClientSaveMatchesServerSave
        {"newer local progress", Meta("2024-05-01T12:00:00+02:00:00"), "hmac-2", 0}, // unreadable time: load
        {"newer local progress", Meta("2024-05-01T11:00:00Z"), "hmac-2", 1},         // ClientSaveIsNewer
        {"older local progress", Meta("2024-05-01T09:00:00Z"), "hmac-0", 0},         // Ok: load the cloud's
        {"no local save", nullptr, nullptr, 0},
    };
    for (auto const& c : cases) {
        auto s = Open(ticket, c.meta, c.hmac);
        EXPECT_EQ(s.Open["Code"], c.code) << c.what;
        // The save is attached only when the client has to load it, which is code 0. The codes 1
        // and 4 leave the client with its own save, but it still gets a token to send with.
        EXPECT_EQ(s.Open["Save"].is_null(), c.code != 0) << c.what;
        EXPECT_FALSE(s.Token().empty()) << c.what;
    }
}

TEST_F(CloudSaveTest, ANewerSessionTakesTheAccountOver)
{
    auto [id, ticket] = Login("two-devices");
    auto first = Open(ticket);
    auto [again, secondTicket] = Login("two-devices");
    auto second = Open(secondTicket);

    // Both tickets are still accepted, since Function expects status 200. What the first device
    // lost is its session, and code -3 says so.
    EXPECT_EQ(Function(ticket, "V3-CheckSession", {{"ClientSessionToken", first.Token()}})["Code"], -3);
    EXPECT_EQ(Function(secondTicket, "V3-CheckSession", {{"ClientSessionToken", second.Token()}})["Code"], 0);
    // Leaving the token out counts as not holding the current session.
    EXPECT_EQ(Function(ticket, "V3-CheckSession", json::object())["Code"], -3);

    // The older session may still upload into its drop zone, but its send is refused.
    auto [status, uri] = Upload(first.Zone(), "o1/g1/1.qsave", std::string(100, 'a'));
    EXPECT_EQ(status, 201);
    EXPECT_EQ(Send(first, uri, "h", Meta("2024-01-01T00:00:00Z"))["Code"], -3);
    // Reading needs a ticket but no session token, so the older ticket can confirm that the
    // refused send stored nothing.
    EXPECT_EQ(Function(ticket, "V3-GetSave", json::object())["Code"], 2);
}

TEST_F(CloudSaveTest, OnlyThisSessionsOwnUploadBecomesTheCloudSave)
{
    auto [id, ticket] = Login("own-blob");
    auto earlier = Open(ticket);
    // The upload succeeds while its session is current. Only the session opened afterwards makes
    // its address unusable, so the refusal below is not due to a failed upload.
    auto [status, earlierUri] = Upload(earlier.Zone(), "o1/g1/1.qsave", std::string(100, 'e'));
    ASSERT_EQ(status, 201);
    auto current = Open(ticket);
    auto [otherId, otherTicket] = Login("someone-else");
    auto foreign = Open(otherTicket);
    auto [foreignStatus, foreignUri] = Upload(foreign.Zone(), "o1/g1/1.qsave", std::string(100, 'f'));
    ASSERT_EQ(foreignStatus, 201);

    // Code -2 means that the address names no upload of the sending session. The session's own
    // token is valid in each case, so only the address can be the cause.
    struct Case
    {
        const char* what;
        std::string uri;
    } const cases[] = {
        {"an earlier session's upload", earlierUri},
        {"another player's upload", foreignUri},
        {"nothing uploaded there", service->BaseUrl() + current.Zone().Path + "/o1/g1/2.qsave" + current.Zone().Query},
        {"another host", "http://example.invalid" + current.Zone().Path + "/o1/g1/1.qsave"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(Send(current, c.uri, "h", Meta("2024-01-01T00:00:00Z"))["Code"], -2) << c.what;
    EXPECT_EQ(Function(ticket, "V3-GetSave", json::object())["Code"], 2);
}

TEST_F(CloudSaveTest, TheDropZoneRefusesWhatItDidNotSign)
{
    // The limits are read from the options at the start, so the service is restarted with a small
    // one before the player logs in. With 1000 bytes as the limit, 1001 is the smallest size to be
    // refused.
    service->Stop();
    auto options = Options();
    options.MaxBlobBytes = 1000;
    service = StartEmbeddedBackend(options);
    auto [id, ticket] = Login("zone");
    auto session = Open(ticket);
    auto zone = session.Zone();
    auto withQuery = [&zone](std::string query) { return DropZoneAddress{zone.Path, std::move(query)}; };
    // The signature is taken as the last parameter, from "&sig=" to the end. The forged query
    // keeps the other parameters and the signature's length, so only its value is wrong.
    std::string sig = zone.Query.substr(zone.Query.find("&sig=") + 5);
    std::string forged = zone.Query.substr(0, zone.Query.find("&sig=") + 5) + std::string(sig.size(), '0');
    std::string readOnly = zone.Query;
    // The permission is edited but the signature stays as it was issued for writing.
    readOnly.replace(readOnly.find("sp=w"), 4, "sp=r");

    // Status 403 is for an address that does not grant the upload, 400 for a request that is
    // malformed, and 413 for a body over the limit. The case of another drop zone uses a genuine
    // query under a different id: a signature is good only for its own zone.
    struct Case
    {
        const char* what;
        DropZoneAddress zone;
        std::string name;
        std::size_t size;
        httplib::Headers headers;
        int status;
    } const cases[] = {
        {"signed", zone, "o1/g1/1.qsave", 500, {{"x-ms-blob-type", "BlockBlob"}}, 201},
        {"unsigned", withQuery(""), "o1/g1/1.qsave", 500, {{"x-ms-blob-type", "BlockBlob"}}, 403},
        {"wrong signature", withQuery(forged), "o1/g1/1.qsave", 500, {{"x-ms-blob-type", "BlockBlob"}}, 403},
        {"read permission", withQuery(readOnly), "o1/g1/1.qsave", 500, {{"x-ms-blob-type", "BlockBlob"}}, 403},
        {"another drop zone",
         {"/dropzone/" + std::string(32, 'a'), zone.Query},
         "x.qsave",
         500,
         {{"x-ms-blob-type", "BlockBlob"}},
         403},
        {"no blob type", zone, "o1/g1/1.qsave", 500, {}, 400},
        {"a path upwards", zone, "o1/../../x.qsave", 500, {{"x-ms-blob-type", "BlockBlob"}}, 400},
        {"too large", zone, "o1/g1/1.qsave", 1001, {{"x-ms-blob-type", "BlockBlob"}}, 413},
    };
    for (auto const& c : cases)
        EXPECT_EQ(Upload(c.zone, c.name, std::string(c.size, 'b'), c.headers).first, c.status) << c.what;

    *now += std::chrono::milliseconds(std::chrono::hours(25)).count() + 1;
    // The same address worked above and only the clock has moved, past the 25 hours, so the expiry
    // must be what refuses it.
    EXPECT_EQ(Upload(zone, "o1/g1/2.qsave", "late bytes", {{"x-ms-blob-type", "BlockBlob"}}).first, 403);
}

TEST_F(CloudSaveTest, TheDropZoneKeepsToItsQuotas)
{
    service->Stop();
    auto options = Options();
    options.MaxBlobBytes = 1000;
    options.MaxZoneUploads = 3;
    options.MaxZoneBytes = 2000;
    service = StartEmbeddedBackend(options);
    auto [id, ticket] = Login("quota");
    auto session = Open(ticket);
    auto zone = session.Zone();
    // Unlike Upload this also returns the body, which has to name the quota. Parsing without
    // exceptions turns a body that is not JSON into a discarded value.
    auto put = [&](const std::string& name, std::size_t size) {
        httplib::Client client("127.0.0.1", service->Port());
        auto res = client.Put(zone.Path + "/" + name + zone.Query, {{"x-ms-blob-type", "BlockBlob"}},
                              std::string(size, 'q'), "application/octet-stream");
        return std::pair{res ? res->status : 0, res ? json::parse(res->body, nullptr, false) : json()};
    };

    // The order matters, as each case builds on the zone's contents. Three uploads of 500 make
    // 1500 bytes; a fourth would fit in 2000 but exceeds the count of 3. Replacing the first with
    // 1000 adds no upload and reaches exactly 2000, which is allowed. Replacing the second with
    // 1000 would make 2500 and is refused, leaving its old 500 bytes.
    struct Case
    {
        const char* what;
        std::string name;
        std::size_t size;
        int status;
    } const cases[] = {
        {"first upload", "o1/g1/1.qsave", 500, 201},
        {"second upload", "o1/g1/2.qsave", 500, 201},
        {"third upload", "o1/g1/3.qsave", 500, 201},
        {"one upload too many", "o1/g1/4.qsave", 500, 413},
        {"an upload replaced in place", "o1/g1/1.qsave", 1000, 201},
        {"past the zone's bytes", "o1/g1/2.qsave", 1000, 413},
    };
    for (auto const& c : cases) {
        auto [status, body] = put(c.name, c.size);
        EXPECT_EQ(status, c.status) << c.what;
        if (c.status == 413) {
            EXPECT_EQ(body["error"], "RequestTooLarge") << c.what;
            EXPECT_NE(body["errorMessage"].get<std::string>().find("quota"), std::string::npos) << c.what;
        }
    }
    EXPECT_EQ(service->Data().BlobBytes(id), 2000);

    // Sending one as the save clears the uploads it replaces, so the next saves fit again.
    std::string sent = service->BaseUrl() + zone.Path + "/o1/g1/1.qsave" + zone.Query;
    EXPECT_EQ(Send(session, sent, "h", Meta("2024-01-01T00:00:00Z"))["Code"], 0);
    // Only the sent blob of 1000 bytes is left. The three uploads that follow add 1500, which is
    // accepted although the sum is 2500, so the stored save does not count against the upload
    // quota.
    EXPECT_EQ(service->Data().BlobBytes(id), 1000);
    for (const char* name : {"o1/g1/5.qsave", "o1/g1/6.qsave", "o1/g1/7.qsave"})
        EXPECT_EQ(put(name, 500).first, 201) << name;

    // Every new session forgets the uploads of the ones before that were never sent, and an earlier session's
    // zone counts against the same quota.
    for (int i = 0; i < 20; ++i) {
        // Were the unsent uploads kept, the third round would already need 3000 bytes and fail.
        auto again = Open(ticket);
        EXPECT_EQ(Upload(again.Zone(), "o1/g1/x.qsave", std::string(1000, 'x')).first, 201);
    }
    // The stored save and the last round's upload remain.
    EXPECT_EQ(service->Data().BlobBytes(id), 1000 + 1000);
    EXPECT_EQ(put("o1/g1/8.qsave", 1000).first, 201) << "the first session's zone, within the quota";
    // The last round's 1000 bytes and the 1000 just added fill the quota of 2000. This would be
    // only the third upload, so it is the bytes that refuse it and not the count.
    EXPECT_EQ(put("o1/g1/9.qsave", 500).first, 413) << "past the account's bytes";
}

TEST_F(CloudSaveTest, AnInterruptedUploadLeavesThePreviousSave)
{
    auto [id, ticket] = Login("interrupted");
    const std::string previous(300, 'p');
    auto session = Store(ticket, previous, "h1", Meta("2024-01-01T00:00:00Z"));

    // Half the announced body, then the connection ends.
    auto zone = session.Zone();
    std::string target = zone.Path + "/o1/g1/2.qsave" + zone.Query;
    // A raw socket is used because the request has to break its own promise: it announces 1000
    // bytes and sends 500.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(service->Port()));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    std::string request = "PUT " + target +
                          " HTTP/1.1\r\nHost: x\r\nx-ms-blob-type: BlockBlob\r\nContent-Length: 1000\r\n\r\n" +
                          std::string(500, 'n');
    // MSG_NOSIGNAL makes a closed connection an error here instead of a SIGPIPE that would end the
    // test process.
    ASSERT_EQ(::send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    ::shutdown(fd, SHUT_WR);
    char buf[512];
    // Reading until the server closes the connection makes sure it has finished with the broken
    // request before the send below asks for the blob.
    while (::recv(fd, buf, sizeof buf, 0) > 0) {
    }
    ::close(fd);

    std::string uri = service->BaseUrl() + target;
    // The session is still the current one, so -2 can only mean that the half-received blob does
    // not count as an upload.
    EXPECT_EQ(Send(session, uri, "h2", Meta("2024-01-02T00:00:00Z"))["Code"], -2);
    auto got = Function(ticket, "V3-GetSave", json::object());
    EXPECT_EQ(got["Save"]["Base64HMAC"], "h1");
    EXPECT_EQ(Download(got["Save"]["SaveUri"]), previous);
}

TEST_F(CloudSaveTest, ARollbackWinsOverLocalProgressUntilTheNextSend)
{
    auto [id, ticket] = Login("rolled");
    auto session = Store(ticket, std::string(200, 'r'), "old", Meta("2024-01-01T00:00:00Z"));
    // The tag is set directly in the service's data, since the client's own sends carry an empty
    // one.
    auto saved = service->Data().CloudSave(id);
    ASSERT_TRUE(saved);
    saved->RollbackTag = "support-42";
    service->Data().PutCloudSave(id, *saved, "");

    // The local save is months newer than the stored one and would normally answer 1. The tag
    // turns that into 0, so the client has to load the rolled-back save.
    auto reopened = Open(ticket, Meta("2024-06-01T00:00:00Z"), "newer-local");
    ASSERT_EQ(reopened.Open["Code"], 0);
    EXPECT_EQ(reopened.Open["Save"]["RollbackTag"], "support-42");
    EXPECT_EQ(Download(reopened.Open["Save"]["SaveUri"]), std::string(200, 'r'));

    auto [status, uri] = Upload(reopened.Zone(), "o1/g1/3.qsave", std::string(200, 'n'));
    ASSERT_EQ(status, 201);
    EXPECT_EQ(Send(reopened, uri, "after", Meta("2024-06-02T00:00:00Z"))["Code"], 0);
    // Once a send has replaced the save, the tag is gone and the usual comparison of times can
    // apply again.
    EXPECT_EQ(Function(ticket, "V3-GetSave", json::object())["Save"]["RollbackTag"], "");
}

TEST_F(CloudSaveTest, ADeletedSaveIsGoneAndItsAddressReadsNothing)
{
    auto [id, ticket] = Login("deleted");
    Store(ticket, std::string(200, 'd'), "h", Meta("2024-01-01T00:00:00Z"));
    // The address is fetched before the deletion, so the failed download below shows that the blob
    // is gone and not merely that no new address is handed out.
    std::string uri = Function(ticket, "V3-GetSave", json::object())["Save"]["SaveUri"];
    EXPECT_EQ(Function(ticket, "V3-DeleteSave", json::object())["Code"], 0);
    EXPECT_EQ(Function(ticket, "V3-GetSave", json::object())["Code"], 2);
    EXPECT_FALSE(Download(uri));

    // A read address is for reading that one blob, for a while.
    Store(ticket, std::string(200, 'e'), "h", Meta("2024-01-01T00:00:00Z"));
    std::string again = Function(ticket, "V3-GetSave", json::object())["Save"]["SaveUri"];
    EXPECT_TRUE(Download(again));
    *now += std::chrono::milliseconds(std::chrono::hours(2)).count();
    // Nothing was deleted this time. The same address worked just before and only the clock has
    // moved, by two hours.
    EXPECT_FALSE(Download(again));
}

} // namespace backend::test
