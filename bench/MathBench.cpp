// Matrix inversion and multiplication as the frame uses them (pointer ray, camera set-up).
#include "gfx/Math.h"

#include <benchmark/benchmark.h>

static void BM_Invert(benchmark::State& state) {
    Matrix4 m = RotationY(0.7f);
    Multiply(m, Scaling(2, 3, 4));
    m[12] = 5;
    for (auto _ : state) {
        Matrix4 copy = m;
        benchmark::DoNotOptimize(Invert(copy));
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_Invert);

static void BM_Multiply(benchmark::State& state) {
    Matrix4 a = RotationY(0.3f), b = RotationZ(0.2f);
    for (auto _ : state) {
        Multiply(a, b);
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_Multiply);
