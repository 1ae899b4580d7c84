#include <csignal>
#include <random>

#include <sys/wait.h>
#include <unistd.h>

#include "StoreFixture.hpp"
#include "support/SyntheticSave.hpp"

namespace QMX::Persistence {
namespace {

using namespace Testing;

/// The save loop of a child process killed at a random moment: every time, the file opens and "Current" is a
/// whole save that verifies and unpacks.
class CrashSafety : public StoreFixture
{
protected:
    /// Forked child: saves the late-game save again and again, writing a byte to the pipe after each save.
    [[noreturn]] void SaveForever(int pipeOut)
    {
        try {
            config.Mode = Core::SaveDataLoadingMode::LocalOnly;
            SqlitePersistenceSystem child(
                Services(), PersistenceOptions{folder.Path(), Core::AppVersionInfo::Dev(), {}, false, false});
            engine::Task<> prepare = child.PrepareLoad();
            prepare.Result();
            if (!child.SaveData())
                child.OverrideCurrentSave(std::make_unique<SaveWrapper>(BuildSyntheticLateGameSave()), false).Result();
            for (;;) {
                engine::Task<> save = child.Save(CloudSyncMode::DontSendNow, SerializationThreadMode::MainThread,
                                                 SaveSyncBlockingMode::NonBlocking);
                save.Result();
                const char tick = 1;
                if (write(pipeOut, &tick, 1) != 1) _exit(3);
            }
        } catch (...) {
            _exit(2);
        }
    }
};

TEST_F(CrashSafety, KillingASaveMidWriteNeverLosesCurrent)
{
    std::mt19937 random(20261228);
    std::int64_t lastRevision = 0;
    for (int round = 0; round < 8; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            SaveForever(fds[1]);
        }
        close(fds[1]);
        // Waits for the child to be inside its loop, then lets a random number of further saves pass.
        const int saves = 1 + static_cast<int>(random() % 25);
        char tick;
        for (int i = 0; i < saves; ++i)
            ASSERT_EQ(read(fds[0], &tick, 1), 1) << "the child stopped saving";
        // A random moment inside the next save.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 30'000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;

        const std::optional<std::vector<std::uint8_t>> current = Row("Current");
        ASSERT_TRUE(current) << "round " << round;
        SaveWrapperPacked packed(*current);
        EXPECT_TRUE(IsSignatureValid(packed, Key(), false)) << "round " << round;
        EXPECT_NO_THROW(packed.Unpack()) << "round " << round;
        EXPECT_GE(packed.MetaData().Revision, lastRevision + saves) << "round " << round;
        lastRevision = packed.MetaData().Revision;
    }
}

} // namespace
} // namespace QMX::Persistence
