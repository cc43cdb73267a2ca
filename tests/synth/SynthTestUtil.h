// Shared helpers of the synthesizer tests: operators built by name and driven sample by sample.
#pragma once

#include "synth/Op.h"
#include "synth/OpMan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

// Owns a hand-built graph and steps it without the manager.
struct TestGraph {
    std::vector<std::unique_ptr<COp>> ops;

    COp* Add(COp* op) {
        ops.emplace_back(op);
        return op;
    }
    COp* Make(const char* name) { return Add(OpMan().Create(name)); }
    // A constant source.
    COp* Constant(double v) {
        COp* op = Make("Value");
        op->SetOutput(0, v);
        return op;
    }
    void Restart() {
        for (auto& op : ops) op->Validate();
        for (auto& op : ops) op->Reset();
        for (auto& op : ops) op->Prepare();
    }
    // Advances one sample and runs `op`.
    void Step(COp* op) {
        SynthState::AdvanceSample();
        op->Process();
    }
};

inline constexpr double kNone = 1e300; // an input left unconnected

// One operator of the named kind with constant inputs (kNone: unconnected), its values set by the
// caller before Restart().
struct KindRig {
    TestGraph g;
    COp* op = nullptr;
    std::vector<COp*> inputs;

    KindRig(const char* kind, const std::vector<double>& in) {
        op = g.Make(kind);
        EXPECT_NE(op, nullptr) << kind;
        inputs.assign(op->InputCount(), nullptr);
        for (uint32_t i = 0; i < in.size(); ++i) {
            if (in[i] == kNone) continue;
            inputs[i] = g.Constant(in[i]);
            op->Connect(i, inputs[i]);
        }
    }
    void Set(uint32_t input, double v) { inputs[input]->SetOutput(0, v); }
    // `n` samples of output `out`, starting after a restart.
    std::vector<double> Run(size_t n, uint32_t out = 0) {
        g.Restart();
        return More(n, out);
    }
    std::vector<double> More(size_t n, uint32_t out = 0) {
        std::vector<double> r(n);
        for (double& x : r) {
            g.Step(op);
            x = op->Output(out);
        }
        return r;
    }
};

// Feeds the kind (inputs as for KindRig, input 0 its signal) a settled signal, then `bad` (a NaN or an
// infinity) for one sample, then the signal again: true when every output is a finite number again
// `samples` samples later, so the bad value has not stayed in the operator's state.
inline bool RecoversFrom(const char* kind, const std::vector<double>& in, double bad, size_t samples = 20000) {
    KindRig r(kind, in);
    r.Run(200);
    r.Set(0, bad);
    r.More(1);
    r.Set(0, in[0]);
    r.More(samples);
    for (uint32_t o = 0; o < r.op->OutputCount(); ++o)
        if (!std::isfinite(r.op->Output(o))) return false;
    return true;
}
