/*
 * Builds small solids by sampling points on circles and joining neighbouring samples with
 * Mesh::Triangle and Mesh::Quad, plus helpers that remap texture u into one half of a skin or move
 * a mesh by a frame. Each builder walks index i from 0 to n, and index n gives the same point as
 * 0, so the last segment closes the loop while u still runs to exactly 1.
 */
#include "Solids.h"

namespace content {

Mesh Frustum(int n, double r0, double r1, double z0, double z1, unsigned caps) {
    Mesh m;
    const auto P = [&](int i, double r, double z) {
        const double a = 2 * M_PI * i / n;
        return V3(r * std::cos(a), r * std::sin(a), z);
    };
    const auto Cap = [&](int k) {
        const double ca = 2 * M_PI * k / n;
        return V2{0.5 + 0.5 * std::cos(ca), 0.5 + 0.5 * std::sin(ca)};
    };
    // Each closed end is a fan of n − 2 triangles from its first corner.
    for (int k = 1; k + 1 < n; ++k) {
        // The start cap lists corners k+1 then k and the end cap k then k+1, so the two fans face
        // opposite ways along z.
        if (r0 > 0 && (caps & kCapStart)) m.Triangle(P(0, r0, z0), P(k + 1, r0, z0), P(k, r0, z0), Cap(0), Cap(k + 1), Cap(k));
        if (r1 > 0 && (caps & kCapEnd)) m.Triangle(P(0, r1, z1), P(k, r1, z1), P(k + 1, r1, z1), Cap(0), Cap(k), Cap(k + 1));
    }
    for (int i = 0; i < n; ++i) {
        const double u0 = static_cast<double>(i) / n, u1 = static_cast<double>(i + 1) / n;
        const V3 a = P(i, r0, z0), b = P(i + 1, r0, z0), c = P(i + 1, r1, z1), d = P(i, r1, z1);
        // A zero radius puts every point of that ring at the axis, so the quad would collapse; one
        // triangle is used instead, its tip u at mid-segment, e.g. n = 4, i = 1 gives u0 = 0.25,
        // u1 = 0.5 and tip u 0.375.
        if (r1 <= 0)
            m.Triangle(a, b, c, {u0, 0}, {u1, 0}, {(u0 + u1) / 2, 1});
        else if (r0 <= 0)
            m.Triangle(a, c, d, {(u0 + u1) / 2, 0}, {u1, 1}, {u0, 1});
        else
            m.Quad(a, b, c, d, {u0, 0}, {u1, 0}, {u1, 1}, {u0, 1});
    }
    return m;
}

Mesh Ball(int slices, int stacks, V3 r) {
    Mesh m;
    const auto P = [&](int i, int j) {
        const double a = 2 * M_PI * i / slices, b = M_PI * j / stacks;
        return V3(r.x * std::sin(b) * std::cos(a), r.y * std::cos(b), -r.z * std::sin(b) * std::sin(a));
    };
    for (int j = 0; j < stacks; ++j)
        for (int i = 0; i < slices; ++i) {
            // v is 1 at j = 0, the +y pole (y = r.y·cos 0), and falls to 0 at the −y pole.
            const V2 t00{static_cast<double>(i) / slices, 1 - static_cast<double>(j) / stacks};
            const V2 t10{static_cast<double>(i + 1) / slices, t00.v};
            const V2 t01{t00.u, 1 - static_cast<double>(j + 1) / stacks}, t11{t10.u, t01.v};
            // At j = 0 the points a and b both sit on the pole, and at the last stack c and d do,
            // so those stacks use triangles that drop the repeated point.
            const V3 a = P(i, j), b = P(i + 1, j), c = P(i + 1, j + 1), d = P(i, j + 1);
            // Counter-clockwise from outside: down the stack, then around.
            if (j == 0)
                m.Triangle(a, d, c, t00, t01, t11);
            else if (j == stacks - 1)
                m.Triangle(a, d, b, t00, t01, t10);
            else
                m.Quad(a, d, c, b, t00, t01, t11, t10);
        }
    return m;
}

Mesh Ring(int n, double inner, double outer, double thick, bool innerFace) {
    Mesh m;
    const double h = thick / 2;
    const auto P = [&](int i, double r, double z) {
        const double a = 2 * M_PI * i / n;
        return V3(r * std::cos(a), r * std::sin(a), z);
    };
    for (int i = 0; i < n; ++i) {
        const double u0 = static_cast<double>(i) / n, u1 = static_cast<double>(i + 1) / n;
        m.Quad(P(i, outer, -h), P(i + 1, outer, -h), P(i + 1, outer, h), P(i, outer, h), {u0, 0}, {u1, 0}, {u1, 1}, {u0, 1});
        if (innerFace)
            m.Quad(P(i + 1, inner, -h), P(i, inner, -h), P(i, inner, h), P(i + 1, inner, h), {u1, 0}, {u0, 0}, {u0, 1}, {u1, 1});
        // The top face at +h and the bottom face at −h list their corners in opposite orders so
        // both face away from the ring; v runs from 0 at the inner edge to 1 at the outer.
        m.Quad(P(i, inner, h), P(i, outer, h), P(i + 1, outer, h), P(i + 1, inner, h), {u0, 0}, {u0, 1}, {u1, 1}, {u1, 0});
        m.Quad(P(i + 1, inner, -h), P(i + 1, outer, -h), P(i, outer, -h), P(i, inner, -h), {u1, 0}, {u1, 1}, {u0, 1}, {u0, 0});
    }
    return m;
}

Mesh Hull(Mesh m) {
    for (Tri& t : m.tris)
        for (V2& uv : t.t) uv.u = 0.02 + uv.u * 0.46;
    return m;
}

Mesh Glowing(Mesh m) {
    for (Tri& t : m.tris)
        for (V2& uv : t.t) uv.u = 0.52 + uv.u * 0.46;
    return m;
}

// The mesh is taken by value, so the caller's copy keeps its place.
Mesh Moved(Mesh m, const Frame& f) {
    m.Apply(f);
    return m;
}

} // namespace content
