// The design of the anti-aliasing low-pass tables of the oversampled oscillators, shared by the
// aatables tool (which writes synth/tk/TkFltAA44100Tables.inc) and the test that checks the committed
// file is what the design gives now.
#pragma once

#include <string>
#include <vector>

namespace aatables {

// Table k (1..4): oversampling factor 2^(k+1), 8 * factor taps, centre taps as listed.
struct TableSpec {
    unsigned factor;
    double centreTap;
};
extern const TableSpec kTableSpecs[4];
// The Kaiser window parameter shared by all tables.
constexpr double kKaiserBeta = 27.5;

// A Kaiser-windowed sinc of 8 * factor taps at 44100 * factor Hz, normalised to sum 1 and exactly
// symmetric, whose cutoff is chosen so the two centre taps equal centreTap. cutoffHz receives it.
std::vector<double> DesignTable(const TableSpec& shape, double* cutoffHz = nullptr);

// The whole .inc file: the four tables as C++ constants, the same bytes every run.
std::string RenderInc();

} // namespace aatables
