// The purchase kill check: rounds of items bought for diamonds and for money that the real game delivers at its
// start, killed (SIGKILL) at a random moment while it applies them, then started again to finish. Counts what was
// lost or doubled (packs, diamonds, purchase records) and what is left pending; exits non-zero unless all are 0.
//
// Usage: purchase_kill_check [--rounds N] [--seed S] [--program PATH]   (20 rounds; the build's quorblen)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include <unistd.h>

#include "support/PurchaseKills.hpp"

int main(int argc, char** argv)
{
    int rounds = 20;
    unsigned seed = std::random_device{}();
    std::filesystem::path program = QUORBLEN_EXE;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--rounds")
            rounds = std::atoi(argv[i + 1]);
        else if (arg == "--seed")
            seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        else if (arg == "--program")
            program = argv[i + 1];
        else {
            std::fprintf(stderr, "unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("qmx-purchase-kills-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    qmxtest::PurchaseKills kills(program, data);
    std::mt19937 random(seed);
    std::printf("purchase kill check: %d rounds, seed %u, %s\n", rounds, seed, program.c_str());

    // Each round: 30 ticket packs bought for diamonds and 6 diamond packs bought for money on the backend, and a
    // diamond pack paid at the app store; killed a random time after the game began to apply them, within the
    // time the first round took to deliver them all.
    const qmxtest::PurchaseRound shape{30, 6, 1, {}};
    const int perRound = shape.TicketPacks + shape.BackendDiamondPacks + shape.AppStoreDiamondPacks;
    double windowMs = 0;
    int bought = 0, killedMidway = 0, consumedBeforeKills = 0, lostPacks = 0, doubledPacks = 0, missing = 0,
        doubledRecords = 0, left = 0, noOwned = 0, problems = 0;
    int64_t lostDiamonds = 0, doubledDiamonds = 0;
    const auto began = std::chrono::steady_clock::now();
    for (int r = 0; r <= rounds; ++r) {
        qmxtest::PurchaseRound round = shape;
        if (r == 0) {
            // The measuring round: killed once the last item is reported consumed.
            round.Kill = {qmxtest::KillPoint::Anchor::NthConsumed, perRound, {}};
        } else {
            std::uniform_real_distribution<double> at(0, windowMs);
            round.Kill = {qmxtest::KillPoint::Anchor::FirstApplied, 1,
                          std::chrono::microseconds(static_cast<int64_t>(at(random) * 1000))};
        }
        const auto start = std::chrono::steady_clock::now();
        const qmxtest::RoundOutcome out = kills.Run(round);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (r == 0)
            std::printf("round  0: measuring, not killed before the end: the delivery of %d items took %.1f ms\n",
                        out.Bought, out.DeliveryMs);
        else
            std::printf("round %2d: killed %7.1f ms after the first item applied, %2d of %d consumed before; "
                        "packs lost %d doubled %d, diamonds lost %lld doubled %lld, records missing %d doubled %d, "
                        "left %d, 'No owned item' %d%s%s (%.1f s)\n",
                        r, out.KilledAfterMs, out.ConsumedBeforeKill, out.Bought, out.TicketPacksLost,
                        out.TicketPacksDoubled, static_cast<long long>(out.DiamondsLost),
                        static_cast<long long>(out.DiamondsDoubled), out.RecordsMissing, out.RecordsDoubled,
                        out.ItemsLeft, out.NoOwnedItemLines, out.Problem.empty() ? "" : "; ", out.Problem.c_str(),
                        seconds);
        if (!out.Problem.empty()) std::fprintf(stderr, "%s\n", kills.LastOutput().c_str());
        if (r == 0) {
            windowMs = out.DeliveryMs > 0 ? out.DeliveryMs : 1000;
            if (!out.Clean()) ++problems;
            continue;
        }
        bought += out.Bought;
        killedMidway += out.KilledBeforeDone ? 1 : 0;
        consumedBeforeKills += out.ConsumedBeforeKill;
        lostPacks += out.TicketPacksLost;
        doubledPacks += out.TicketPacksDoubled;
        lostDiamonds += out.DiamondsLost;
        doubledDiamonds += out.DiamondsDoubled;
        missing += out.RecordsMissing;
        doubledRecords += out.RecordsDoubled;
        left += out.ItemsLeft;
        noOwned += out.NoOwnedItemLines;
        problems += out.Problem.empty() ? 0 : 1;
    }
    const double minutes = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count() / 60;
    std::printf("\n%d rounds, %d killed before the delivery was done (%d of %d items consumed before the kills); "
                "%d items bought (%d ticket packs, %d diamond packs)\n",
                rounds, killedMidway, consumedBeforeKills, bought, bought, rounds * shape.TicketPacks,
                rounds * (shape.BackendDiamondPacks + shape.AppStoreDiamondPacks));
    std::printf("lost: %d packs, %lld diamonds; doubled: %d packs, %lld diamonds; purchase records missing %d, "
                "doubled %d; left pending %d; 'No owned item' %d; runs that failed %d (%.1f min)\n",
                lostPacks, static_cast<long long>(lostDiamonds), doubledPacks, static_cast<long long>(doubledDiamonds),
                missing, doubledRecords, left, noOwned, problems, minutes);
    std::filesystem::remove_all(data);
    const bool clean = lostPacks == 0 && doubledPacks == 0 && lostDiamonds == 0 && doubledDiamonds == 0 &&
                       missing == 0 && doubledRecords == 0 && left == 0 && noOwned == 0 && problems == 0;
    return clean ? 0 : 1;
}
