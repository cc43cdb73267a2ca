// The per-sample operations of the toolkits never allocate: a counting operator new watches them.
#include "synth/tk/TkEnv.h"
#include "synth/tk/TkFltAA44100.h"
#include "synth/tk/TkFltHighLow.h"
#include "synth/tk/TkNoise.h"
#include "synth/tk/TkPhase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

namespace {
// Counts every call to the replaced global operator new in this test binary.
std::atomic<long> gAllocations{0};
}

// A request for zero bytes is rounded up to one so that malloc still returns a usable pointer.
// When malloc fails, std::bad_alloc is thrown, as operator new must.
void* operator new(std::size_t size) {
    ++gAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Memory from the replaced operator new comes from malloc, so both the plain and the sized delete
// release it with free.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

TEST(TkAlloc, PerSampleOperationsDoNotAllocate) {
    auto aa = std::make_unique<COpTkFltAA44100<double>>();
    aa->SelectQuality(4);
    COpTkPhase phase;
    phase.SetFrequency(440);
    COpTkNoise noise;
    noise.colour = 1;
    COpTkFltHighLow flt;
    flt.Setup(false, 1000, 0.5);
    auto env1 = std::make_unique<COpTkEnv1Exp<double>>();
    env1->Setup(100, 0, 1, 2);
    env1->Trigger();
    auto env2 = std::make_unique<COpTkEnv2SinPow<double>>();
    env2->Setup(100, 0.3, 2, 2);
    env2->Trigger();

    // The setup above may allocate. Only allocations after this snapshot count against the
    // per-sample loop.
    const long before = gAllocations.load();
    double sink = 0;
    for (int i = 0; i < 200; ++i) {
        // The filter takes aaFactor sub-samples for each output sample it returns.
        for (unsigned j = 0; j < aa->aaFactor; ++j) aa->Put(phase.WaveStep());
        sink += aa->Filter();
        phase.NewCycle();
        sink += flt.Step(noise.Next());
        sink += env1->Next() + env2->Next();
    }
    EXPECT_EQ(gAllocations.load(), before);
    EXPECT_TRUE(std::isfinite(sink));
    // The counter works: an allocation is seen.
    auto probe = std::make_unique<int>(1);
    // This shows the replaced operator new is really in use, so the equality check above cannot
    // pass just because nothing was counted.
    EXPECT_GT(gAllocations.load(), before);
}

} // namespace
