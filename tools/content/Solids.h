// Small closed solids for models (enemies, items): frusta, balls and rings, built around the origin
// with texture coordinates that wrap once around and run once along.
#pragma once

#include "Mesh.h"

namespace content {

// Which ends of a frustum are closed. An end that sits inside or against another solid is left open:
// every triangle costs the game the same, seen or not.
constexpr unsigned kCapStart = 1, kCapEnd = 2, kCaps = kCapStart | kCapEnd;

// A frustum along z from z0 (radius r0) to z1 (radius r1) with n sides, closed at the ends `caps`
// names; a radius of 0 makes a point (a cone or spike).
Mesh Frustum(int n, double r0, double r1, double z0, double z1, unsigned caps = kCaps);
// A ball of radii r (x, y, z) with `slices` around y and `stacks` from pole to pole.
Mesh Ball(int slices, int stacks, V3 r);
// A flat ring in the xy plane around z: inner and outer radius, thickness along z, n segments. A ring
// around a solid that hides its inside can leave the inner face out.
Mesh Ring(int n, double inner, double outer, double thick, bool innerFace = true);

// Skins drawn by SkinTexture (Textures.cpp) have hull plating in their left half and glow in their
// right half: these squeeze a mesh's texture coordinates into one half.
Mesh Hull(Mesh m);
Mesh Glowing(Mesh m);
Mesh Moved(Mesh m, const Frame& f);

} // namespace content
