// OscSin: a sine from the phase accumulator, with a pulse at the start of each cycle.
#include "synth/kinds/OpOscPhaseWave.h"

namespace {
using COpOscSin = COpOscPhaseWave<false>;
} // namespace

QV_OP_CREATOR(OscSin, COpOscSin)
