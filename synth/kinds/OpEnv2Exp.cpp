// Env2Exp: the two-segment envelope with exponential curves.
#include "synth/kinds/OpEnv2Curve.h"

namespace {
using Tk = COpTkEnv2Exp<double>;
using COpEnv2Exp = COpEnv2Curve<Tk, &Tk::x>;
} // namespace

QV_OP_CREATOR(Env2Exp, COpEnv2Exp)
