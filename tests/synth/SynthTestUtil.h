// Shared helpers of the synthesizer tests: operators built by name and driven sample by sample.
#pragma once

#include "synth/Op.h"
#include "synth/OpMan.h"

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
