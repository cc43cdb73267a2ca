// Selector: K index inputs pick values from the N data inputs that follow them; a fractional index
// blends the picked input with its neighbour (the next one for a positive fraction, the previous one
// for a negative fraction, both wrapping around the data inputs). Output 1 + i holds index input i's
// pick; output 0 reports N.
#include "synth/kinds/OpKind.h"

#include <algorithm>

namespace {
class COpSelector final : public COp {
  public:
    COpSelector() : COp(2, 2) {
        SetFlags(0x3);
        AddValue(m_indexCount);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }
    // The picked data inputs run first, so the order changes with the indices.
    bool Lazy() const override {
        for (uint32_t j = IndexCount(); j < InputCount(); ++j)
            if (Varies(j)) return true;
        return false;
    }

    void Prepare() override { m_outputs[0] = DataCount(); }
    void Process() override {
        if (!BeginProcess()) return;
        const uint32_t k = IndexCount();
        const uint32_t n = DataCount();
        const uint32_t last = InputCount() - 1;
        for (uint32_t i = 0; i < k; ++i) {
            const double index = In(i);
            double v = 0.0;
            if (n > 0) {
                double whole = 0.0;
                double f = std::modf(index, &whole);
                double w = std::fmod(whole, static_cast<double>(n));
                if (w < 0.0) w += n;
                if (!(w >= 0.0 && w < n)) w = f = 0.0; // NaN or infinite index: the first data input
                const uint32_t j = k + static_cast<uint32_t>(w);
                v = In(j);
                if (f > 0.0) {
                    const uint32_t next = j == last ? k : j + 1;
                    if (Connected(next)) v = v + (In(next) - v) * f;
                } else if (f < 0.0) {
                    const uint32_t prev = j == k ? last : j - 1;
                    if (Connected(prev)) {
                        const double p = In(prev);
                        v = p + (p - v) * f;
                    }
                }
            }
            if (1 + i < OutputCount()) m_outputs[1 + i] = v;
        }
        // Data inputs nobody picked in this sample still run.
        for (uint32_t j = k; j < InputCount(); ++j) Pull(j);
    }

  private:
    // The index inputs, limited to the inputs there are; the rest are data inputs.
    uint32_t IndexCount() const { return std::min(m_indexCount, InputCount()); }
    uint32_t DataCount() const { return InputCount() - IndexCount(); }

    uint32_t m_indexCount = 1;
};
} // namespace

QV_OP_CREATOR(Selector, COpSelector)
