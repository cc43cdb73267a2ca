// The benchmark patches of bench/patches rendered in memory through the operator graph (load, restart,
// step until the patch stops) and through their hand-written loops (SynthFloors.h). The time of
// BM_Graph/<patch> over BM_Floor/<patch> is what the graph machinery costs on top of the DSP.
#include "SynthFloors.h"

#include "synth/OpMan.h"

#include <benchmark/benchmark.h>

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

} // namespace

BENCHMARK_CAPTURE(BM_Graph, sine_fade, "sine_fade")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Floor, sine_fade, "sine_fade")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Graph, saw_lowpass, "saw_lowpass")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Floor, saw_lowpass, "saw_lowpass")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Graph, drum, "drum")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Floor, drum, "drum")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Graph, big, "big")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Floor, big, "big")->Unit(benchmark::kMillisecond);
