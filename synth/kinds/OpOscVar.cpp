// OscVar: the waveform the mode selects (0 sine, 1 square, 2 saw), with a pulse at the start of each cycle.
#include "synth/kinds/OpOscPhaseWave.h"

namespace {
using COpOscVar = COpOscPhaseWave<true>;
} // namespace

QV_OP_CREATOR(OscVar, COpOscVar)
