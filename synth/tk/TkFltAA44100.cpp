/*
 * Holds the decimator's five coefficient tables and returns one per quality index. Any index is
 * wrapped into range, so quality 7 gives the table at 2: factor 8, 64 taps.
 */
#include "synth/tk/TkFltAA44100.h"

// kAATable1 .. kAATable4, made by tools/aatables.
#include "synth/tk/TkFltAA44100Tables.inc"

namespace {
const double kPassThrough[1] = {1.0};
const OpTkAATable kTables[5] = {
    {1, 1, kPassThrough}, {4, 32, kAATable1}, {8, 64, kAATable2}, {16, 128, kAATable3}, {32, 256, kAATable4},
};
} // namespace

const OpTkAATable& OpTkFltAATable(unsigned q) {
    return kTables[q % 5];
}

template class COpTkFltAA44100<double>;
