// Encode and decode of a late-game save against raw msgpack-cxx packing of the same document and LZ4 alone.
#include <malloc.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <lz4.h>
#include <msgpack.hpp>

#include "LateGameShape.hpp"
#include "persistence/encoding/SaveSerializer.hpp"
#include "persistence/records/SaveRecords.hpp"
#include "support/SyntheticSave.hpp"

namespace {

using namespace QMX::Persistence;

struct Fixture
{
    SaveWrapper save;
    std::vector<std::uint8_t> plain;
    std::vector<std::uint8_t> packed;
    msgpack::object_handle tree;

    Fixture()
    {
        save = Bench::LateGameSave();
        plain = SaveSerializer::Serialize(save, {.Compress = false});
        packed = SaveSerializer::Serialize(save);
        tree = msgpack::unpack(reinterpret_cast<const char*>(plain.data()), plain.size());
    }
};

Fixture& Data()
{
    static Fixture fixture;
    return fixture;
}

void SetBytes(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Data().plain.size()));
    state.counters["doc_bytes"] = static_cast<double>(Data().plain.size());
}

void RecordEncode(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveSerializer::Serialize(Data().save, {.Compress = false}));
    SetBytes(state);
}

void RecordEncodeLz4(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveSerializer::Serialize(Data().save));
    SetBytes(state);
    state.counters["packed_bytes"] = static_cast<double>(Data().packed.size());
}

/// Times only the making of each result: the previous one is released with the clock stopped, as freeing a
/// decoded save is not decoding it (and the peer's zone is freed alike).
template <class Decode> void TimeDecodes(benchmark::State& state, Decode decode)
{
    decltype(decode()) result{};
    for (auto _ : state) {
        state.PauseTiming();
        result = {};
        state.ResumeTiming();
        result = decode();
        benchmark::DoNotOptimize(result);
    }
    SetBytes(state);
}

void RecordDecodeLz4(benchmark::State& state)
{
    TimeDecodes(state, [] { return SaveSerializer::Deserialize<SaveWrapper>(Data().packed); });
}

void RecordDecode(benchmark::State& state)
{
    TimeDecodes(state, [] { return SaveSerializer::Deserialize<SaveWrapper>(Data().plain); });
}

// The peer: msgpack-cxx packing the same document from its own object tree.
void RawMsgpackPack(benchmark::State& state)
{
    for (auto _ : state) {
        msgpack::sbuffer buffer(Data().plain.size());
        msgpack::pack(buffer, Data().tree.get());
        benchmark::DoNotOptimize(buffer.data());
    }
    SetBytes(state);
}

void RawMsgpackUnpack(benchmark::State& state)
{
    TimeDecodes(
        state, [] { return msgpack::unpack(reinterpret_cast<const char*>(Data().plain.data()), Data().plain.size()); });
}

void Lz4CompressAlone(benchmark::State& state)
{
    const auto& plain = Data().plain;
    std::vector<char> out(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(plain.size()))));
    for (auto _ : state)
        benchmark::DoNotOptimize(LZ4_compress_default(reinterpret_cast<const char*>(plain.data()), out.data(),
                                                      static_cast<int>(plain.size()), static_cast<int>(out.size())));
    SetBytes(state);
}

void Lz4DecompressAlone(benchmark::State& state)
{
    const auto& plain = Data().plain;
    std::vector<char> block(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(plain.size()))));
    const int size = LZ4_compress_default(reinterpret_cast<const char*>(plain.data()), block.data(),
                                          static_cast<int>(plain.size()), static_cast<int>(block.size()));
    std::vector<char> out(plain.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(LZ4_decompress_safe(block.data(), out.data(), size, static_cast<int>(out.size())));
    SetBytes(state);
}

BENCHMARK(RecordEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(RecordEncodeLz4)->Unit(benchmark::kMillisecond);
BENCHMARK(RecordDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(RecordDecodeLz4)->Unit(benchmark::kMillisecond);
BENCHMARK(RawMsgpackPack)->Unit(benchmark::kMillisecond);
BENCHMARK(RawMsgpackUnpack)->Unit(benchmark::kMillisecond);
BENCHMARK(Lz4CompressAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(Lz4DecompressAlone)->Unit(benchmark::kMillisecond);

/// Prints the usual table, then how the record layer compares with its peers.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions the median stands for the benchmark; it is reported after the single runs.
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            seconds_[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        auto ratio = [&](const char* label, const char* a, const char* b) {
            if (seconds_.count(a) && seconds_.count(b) && seconds_[b] > 0)
                std::printf("%-44s %6.2fx\n", label, seconds_[a] / seconds_[b]);
        };
        std::printf("\nTime ratios (lower is better for the record layer):\n");
        ratio("record encode / raw msgpack pack", "RecordEncode", "RawMsgpackPack");
        ratio("record encode+LZ4 / raw msgpack pack", "RecordEncodeLz4", "RawMsgpackPack");
        ratio("record encode+LZ4 / LZ4 alone", "RecordEncodeLz4", "Lz4CompressAlone");
        ratio("record decode / raw msgpack unpack", "RecordDecode", "RawMsgpackUnpack");
        ratio("record LZ4+decode / raw msgpack unpack", "RecordDecodeLz4", "RawMsgpackUnpack");
        ratio("record LZ4+decode / LZ4 decompress alone", "RecordDecodeLz4", "Lz4DecompressAlone");
    }

private:
    std::map<std::string, double> seconds_;
};

} // namespace

int main(int argc, char** argv)
{
    // Each iteration frees megabytes (a decoded save, an unpacking zone, an encoded document), which glibc would
    // hand back to the system (trimming the heap, unmapping large blocks) for the next iteration to fault in
    // again: whether it did depended on what earlier benchmarks left on the heap, so the ratios swung between
    // runs. A heap that is kept makes every run measure the codecs.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    benchmark::Initialize(&argc, argv);
    std::printf("document: %zu bytes plain, %zu bytes packed\n", Data().plain.size(), Data().packed.size());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
