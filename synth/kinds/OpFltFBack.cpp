// FltFBack: a feedback filter with one coefficient input per tap.
#include "synth/kinds/OpFltTaps.h"

QV_OP_CREATOR(FltFBack, COpFltTaps<true>)
