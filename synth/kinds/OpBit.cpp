// Bit: a bitwise operation on in0 and in1 taken as 32-bit integers, optionally in a scaled domain.
#include "synth/kinds/OpKind.h"

#include <cmath>

namespace {
class COpBit final : public COp {
  public:
    // Inputs 2 and 3 are optional: IN_A and IN_B must be connected, while the scale and the
    // operation fall back to 1 and the stored operation.
    enum EInput { IN_A, IN_B, IN_SCALE, IN_OPERATION, INPUTS };
    enum EOutput { OUT_RESULT, OUTPUTS };
    enum EOperation { AND, OR, XOR, NOT, SHIFT_LEFT, SHIFT_RIGHT, OPERATIONS };

    COpBit() : COp(INPUTS, OUTPUTS) {
        SetOptional(IN_SCALE);
        SetOptional(IN_OPERATION);
        AddValue(m_operation);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Process() override {
        if (!BeginProcess()) return;
        double a = In(IN_A);
        double b = In(IN_B);
        double scale = 1.0;
        if (Connected(IN_SCALE)) {
            const double s = In(IN_SCALE);
            a *= s;
            b *= s;
            // A connected scale of 0 zeroes both operands but divides the result by 1, so the
            // division below never divides by zero.
            scale = s == 0.0 ? 1.0 : s;
        }
        uint32_t op = m_operation;
        if (Connected(IN_OPERATION))
            op = static_cast<uint32_t>(OpToInt(OpRound(std::fabs(In(IN_OPERATION)))) % OPERATIONS);
        const int32_t ia = OpToInt(a);
        const int32_t ib = OpToInt(b);
        // Only the low five bits of b count as a shift distance, so a shift of 33 moves by 1 and a
        // shift never reaches 32 or more bits.
        const uint32_t shift = static_cast<uint32_t>(ib) & 31u;
        int32_t r = 0;
        switch (op) {
        case AND:
            r = ia & ib;
            break;
        case OR:
            r = ia | ib;
            break;
        case XOR:
            r = ia ^ ib;
            break;
        case NOT:
            // NOT reads only a, so b is ignored here.
            r = ~ia;
            break;
        case SHIFT_LEFT:
            // Shifting the unsigned pattern keeps the shift defined for negative a, and bits moved
            // past bit 31 are dropped.
            r = static_cast<int32_t>(static_cast<uint32_t>(ia) << shift);
            break;
        case SHIFT_RIGHT:
            r = ia >> shift;
            break;
        default:
            r = 0;
            break; // an unknown stored operation gives 0
        }
        // Dividing by the scale brings the integer result back to the input's domain: a 0.75, b
        // 0.5 and scale 4 give 3 AND 2 = 2, output 0.5.
        m_outputs[OUT_RESULT] = r / scale;
    }

  private:
    uint32_t m_operation = 0;
};
} // namespace

QV_OP_CREATOR(Bit, COpBit)
