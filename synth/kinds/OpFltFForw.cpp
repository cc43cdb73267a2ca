// FltFForw: a feed-forward filter with one coefficient input per tap.
#include "synth/kinds/OpFltTaps.h"

QV_OP_CREATOR(FltFForw, COpFltTaps<false>)
