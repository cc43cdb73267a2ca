// What every operator kind file needs: the base class and the creator definition that the central
// kind list in OpRegistry.cpp refers to.
#pragma once

#include "synth/Op.h"

#include <cmath>
#include <cstdint>

// Defines `COp* CreateOp<name>()`, the registry's creator for the kind.
#define QV_OP_CREATOR(name, cls)                                                                             \
    COp* CreateOp##name() {                                                                                  \
        return new cls();                                                                                    \
    }

// The process-wide 15-bit pseudo-random generator (0 … 32767) of the system kind, which the first Sys
// seeds from the clock: draws from it differ between program runs.
int OpRand15();

// A control input against its copy at the last change: stores `now` and returns true when it differs.
// Combine several with | (not ||) so that every one is stored.
inline bool StoreChange(double& stored, double now) {
    if (now == stored) return false;
    stored = now;
    return true;
}

// What a recursive filter or effect writes back into its state: a value that is not a finite number
// (a NaN or an infinity came in, or the filter blew up) would stay in the state for good and silence
// the operator for the rest of the patch, so it is stored as 0 instead. Finite values pass unchanged;
// the output of the sample that produced it stays as computed.
inline double OpKeep(double x) {
    return std::isfinite(x) ? x : 0.0;
}

// Rounding to nearest with halves away from zero, and the clamp the kinds share.
inline double OpRound(double x) {
    return std::round(x);
}

// A double truncated towards zero into a 32-bit signed integer (saturated, NaN as 0).
inline int32_t OpToInt(double x) {
    if (!(x == x)) return 0;
    if (x >= 2147483647.0) return INT32_MAX;
    if (x <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(x);
}
