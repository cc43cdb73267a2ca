// The benchmark patches of bench/patches against their hand-written loops (bench/SynthFloors.h):
// rendered through the operator graph as the start-up does and through the loop, they must give the
// same frames, sample for sample, and a sound worth measuring (audible, within -1..1, seconds long).
#include "SynthFloors.h"

#include "synth/OpMan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace floors {
// Names the patch in test messages.
void PrintTo(const Patch& patch, std::ostream* os) {
    *os << patch.name;
}
} // namespace floors

namespace {

struct Frames {
    std::vector<double> left, right;
    void operator()(double l, double r) {
        left.push_back(l);
        right.push_back(r);
    }
};

Frames Graph(const std::string& name) {
    std::ifstream in(std::string(QV_SOURCE_DIR) + "/bench/patches/" + name + ".txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    Frames frames;
    EXPECT_TRUE(LoadPatch(text.str())) << name;
    RestartPatch();
    for (bool stop = false; !stop && frames.left.size() < 20 * 44100;) {
        double l = 0, r = 0;
        stop = StepPatch(l, r);
        frames(l, r);
    }
    return frames;
}

double Peak(const std::vector<double>& v) {
    double peak = 0;
    for (double x : v) peak = std::max(peak, std::fabs(x));
    return peak;
}

class SynthFloorTest : public ::testing::TestWithParam<floors::Patch> {};

TEST_P(SynthFloorTest, GraphAndLoopRenderTheSameSamples) {
    const std::string name = GetParam().name;
    const Frames graph = Graph(name);
    Frames floor;
    ASSERT_TRUE(floors::Render(name, floor));

    ASSERT_EQ(graph.left.size(), floor.left.size());
    EXPECT_GT(graph.left.size(), 5u * 44100);
    for (size_t i = 0; i < graph.left.size(); ++i) {
        ASSERT_EQ(graph.left[i], floor.left[i]) << "left, frame " << i;
        ASSERT_EQ(graph.right[i], floor.right[i]) << "right, frame " << i;
    }
    for (const std::vector<double>* channel : {&graph.left, &graph.right}) {
        EXPECT_GT(Peak(*channel), 0.2);
        EXPECT_LE(Peak(*channel), 1.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Patches, SynthFloorTest, ::testing::ValuesIn(floors::kPatches),
                         [](const ::testing::TestParamInfo<floors::Patch>& info) { return info.param.name; });

} // namespace
