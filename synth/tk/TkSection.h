// COpTkSection: the state of a two-pole section (its last two inputs and outputs), shared by the
// sections of the filter kinds.
#pragma once

#include <cmath>

struct COpTkSection {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    void Clear() { x1 = x2 = y1 = y2 = 0; }
    // Takes the sample's input x and output y into the state and returns y. A y that is not a finite
    // number (a NaN or an infinity came in, or the section blew up) would stay in the state for good:
    // the section starts again from rest instead.
    double Push(double x, double y) {
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        if (!std::isfinite(y)) Clear();
        return y;
    }
};
