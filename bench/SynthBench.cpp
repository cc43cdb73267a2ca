// The benchmark patches of bench/patches rendered in memory through the operator graph (load, restart,
// step until the patch stops) and through their hand-written loops (SynthFloors.h). The time of
// BM_Graph/<patch> over BM_Floor/<patch> is what the graph machinery costs on top of the DSP.
#include "SynthFloors.h"

#include "synth/OpMan.h"
#include "synth/Patch.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadPatch(const std::string& name) {
    std::ifstream in(std::string(QV_BENCH_PATCHES) + "/" + name + ".txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Frames in memory, interleaved left and right; the storage is kept from one run to the next.
struct CFrames {
    std::vector<double> values;
    void operator()(double left, double right) {
        values.push_back(left);
        values.push_back(right);
    }
};

void Report(benchmark::State& state, const CFrames& frames) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(frames.values.size() / 2));
}

void BM_Graph(benchmark::State& state, const char* name) {
    const std::string text = ReadPatch(name);
    CFrames frames;
    for (auto _ : state) {
        frames.values.clear();
        if (!LoadPatch(text)) {
            state.SkipWithError("the patch does not load");
            return;
        }
        RestartPatch();
        for (bool stop = false; !stop;) {
            double left = 0, right = 0;
            stop = StepPatch(left, right);
            frames(left, right);
        }
        benchmark::DoNotOptimize(frames.values.data());
        benchmark::ClobberMemory();
    }
    Report(state, frames);
}

void BM_Floor(benchmark::State& state, const char* name) {
    CFrames frames;
    for (auto _ : state) {
        frames.values.clear();
        floors::Render(name, frames);
        benchmark::DoNotOptimize(frames.values.data());
        benchmark::ClobberMemory();
    }
    Report(state, frames);
}

// A chain of 100,000 Nops from a constant to both outputs: far deeper than the walk nests.
std::string DeepChain() {
    constexpr uint32_t kLength = 100000;
    std::string text = "o:COpNop:left:1:0:1:3:0:0:1:0:0:0:0:\no:COpNop:right:2:0:1:3:0:0:1:0:0:0:0:\n";
    char record[96];
    for (uint32_t i = 0; i < kLength; ++i) {
        std::snprintf(record, sizeof record, "n:COpNop:n:%x:0:1:%x:0:0:1:0:0:0:0:\n", 3 + i, 4 + i);
        text += record;
    }
    std::snprintf(record, sizeof record, "v:COpValue:v:%x:c:0:1:0.5:0:0:0:\n", 3 + kLength);
    return text + record;
}

// Loading the chain (parse, connections through the id map) and checking it.
void BM_DeepChainLoad(benchmark::State& state) {
    const std::string text = DeepChain();
    for (auto _ : state)
        if (!LoadPatch(text)) state.SkipWithError("the chain does not load");
}

void BM_DeepChainCheck(benchmark::State& state) {
    const std::string text = DeepChain();
    for (auto _ : state) {
        PatchReport report;
        benchmark::DoNotOptimize(CheckPatch(text, report));
    }
}

// One sample of the chain on the walk (its depth keeps it off the flat schedule).
void BM_DeepChainSample(benchmark::State& state) {
    if (!LoadPatch(DeepChain())) {
        state.SkipWithError("the chain does not load");
        return;
    }
    RestartPatch();
    double left = 0, right = 0;
    for (auto _ : state) StepPatch(left, right);
    benchmark::DoNotOptimize(left);
}

} // namespace

BENCHMARK(BM_DeepChainLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeepChainCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeepChainSample)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Graph, sine_fade, "sine_fade")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Floor, sine_fade, "sine_fade")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Graph, sine_loop, "sine_loop")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Graph, saw_lowpass, "saw_lowpass")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Floor, saw_lowpass, "saw_lowpass")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Graph, drum, "drum")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Floor, drum, "drum")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Graph, big, "big")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Floor, big, "big")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Graph, echo_room, "echo_room")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Floor, echo_room, "echo_room")->Unit(benchmark::kMillisecond);
