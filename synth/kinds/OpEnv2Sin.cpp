// Env2Sin: the two-segment envelope with quarter sine periods raised to powers.
#include "synth/kinds/OpEnv2Curve.h"

namespace {
using Tk = COpTkEnv2SinPow<double>;
using COpEnv2Sin = COpEnv2Curve<Tk, &Tk::phase, &Tk::attackPower, &Tk::decayPower>;
} // namespace

QV_OP_CREATOR(Env2Sin, COpEnv2Sin)
