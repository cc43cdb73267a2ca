// Env2Bzr: the two-segment envelope with quadratic Bezier curves through control points.
#include "synth/kinds/OpEnv2Curve.h"

namespace {
using Tk = COpTkEnv2Bzr<double>;
using COpEnv2Bzr = COpEnv2Curve<Tk, &Tk::t>;
} // namespace

QV_OP_CREATOR(Env2Bzr, COpEnv2Bzr)
