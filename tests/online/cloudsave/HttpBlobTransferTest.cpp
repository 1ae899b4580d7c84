/*
 * Runs blocking blob downloads against a local server that misbehaves in a chosen way, and checks
 * that each ends with a plain error instead of endless data or an endless wait. An oversized reply
 * is cut off at the cap, and the save download turns that into a damaged-save exception. Closing
 * the transfer ends a running download and makes later ones fail without a request.
 */
#include "online/cloudsave/HttpBlobTransfer.hpp"

#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "online/cloudsave/CloudSaveMessages.hpp"
#include "online/cloudsave/ISessionHandler.hpp"
#include "support/HostileHttpServer.hpp"

namespace QMX::Online {
namespace {

using qmxtest::HostileHttpServer;
using Reply = HostileHttpServer::Reply;

// Runs dispatched work at once on the calling thread, so no loop has to be pumped.
platform::Dispatcher Inline()
{
    return [](std::function<void()> work) { work(); };
}

TEST(HttpBlobTransfer, AHostileSaveDownloadIsRefusedAtTheCapAsADamagedSave)
{
    // 1 << 20 is 1048576, the number expected in the error texts below.
    constexpr std::size_t cap = std::size_t{1} << 20;
    for (Reply reply : {Reply::EndlessBody, Reply::HugeLength, Reply::EndlessChunks, Reply::GzipBomb}) {
        HostileHttpServer server(reply);
        HttpBlobTransfer transfer(Inline(), std::chrono::seconds(30), cap);
        const BlobResponse response = transfer.GetBlocking(server.Url());
        EXPECT_TRUE(response.TooLarge) << HostileHttpServer::Name(reply);
        // The status stays 0 although the server replied, so a refused download cannot pass for an
        // HTTP success.
        EXPECT_EQ(response.Status, 0) << HostileHttpServer::Name(reply);
        EXPECT_EQ(response.Error, "The reply is larger than 1048576 bytes") << HostileHttpServer::Name(reply);
        EXPECT_TRUE(response.Body.empty()) << HostileHttpServer::Name(reply);

        // The save download tells it as a save that cannot be what the game wrote, which the store sets aside.
        SaveDTO save;
        save.SaveUri = server.Url();
        try {
            save.DownloadPackedSave(transfer);
            ADD_FAILURE() << HostileHttpServer::Name(reply) << ": downloaded";
        } catch (const DamagedCloudSaveException& ex) {
            EXPECT_EQ(std::string(ex.what()), "Save download refused: The reply is larger than 1048576 bytes");
            // The exception carries none of the refused data.
            EXPECT_TRUE(ex.Bytes().empty());
        }
    }
}

// The floor of 16 << 20 is 16777216 bytes, more than 25 times the size of that save.
TEST(HttpBlobTransfer, TheDefaultCapLeavesTheLargestSaveRoom)
{
    // The late-game save packs to some 0.6 MB.
    EXPECT_GE(HttpBlobTransfer::DefaultMaxReplyBytes, std::size_t{16} << 20);
}

TEST(HttpBlobTransfer, ACloseCutsATransferOnTheWireShortAndLaterOnesFailAtOnce)
{
    for (Reply reply : {Reply::Trickle, Reply::Silent, Reply::EndlessBody}) {
        HostileHttpServer server(reply);
        // Neither the time-out nor the cap would end these before the close does.
        HttpBlobTransfer transfer(Inline(), std::chrono::seconds(600), std::size_t{1} << 40);
        // GetBlocking holds its thread until the transfer ends, so it runs on another one and
        // leaves this one free to close it.
        std::future<BlobResponse> download =
            std::async(std::launch::async, [&] { return transfer.GetBlocking(server.Url()); });
        // Waits up to about five seconds for the request to arrive. Closing earlier would only
        // test the refusal of new transfers, not the cutting of a running one.
        for (int i = 0; i < 5000 && server.Requests() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(server.Requests(), 1) << HostileHttpServer::Name(reply);
        transfer.Close();
        const BlobResponse response = download.get();
        EXPECT_EQ(response.Status, 0) << HostileHttpServer::Name(reply);
        EXPECT_EQ(response.Error, "The transfer is closed") << HostileHttpServer::Name(reply);
        // Closing is final: the same object refuses the next download, and the server's count
        // stays at 1.
        EXPECT_EQ(transfer.GetBlocking(server.Url()).Error, "The transfer is closed") << HostileHttpServer::Name(reply);
        EXPECT_EQ(server.Requests(), 1) << HostileHttpServer::Name(reply) << ": nothing more went out";
    }
}

} // namespace
} // namespace QMX::Online
