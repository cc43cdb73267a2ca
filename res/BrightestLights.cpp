/*
 * Switches off every light of a set except the ones that reach a point brightest, and turns back
 * on only the lights it switched off when it is destroyed.
 */
#include "res/BrightestLights.h"

#include "res/ResourceSet.h"

#include <GL/gl.h>

#include <algorithm>

BrightestLights::BrightestLights(const ResourceSet* set, const CVector4& at, size_t keep) {
    if (!set || set->LightCount() <= keep) return;
    std::array<const Light*, 8> lights{};
    size_t n = 0;
    // Only the first eight non-null lights of the set are considered.
    for (size_t i = 0; i < set->LightCount() && n < lights.size(); ++i)
        if (const Light* light = set->LightAt(i)) lights[n++] = light;
    if (n <= keep) return;
    std::array<float, 8> reach{};
    for (size_t i = 0; i < n; ++i) reach[i] = lights[i]->Reach(at);
    // Sorts indices by reach, largest first. For example, with five lights and keep 3, the two
    // lights with the least reach are switched off.
    std::array<size_t, 8> order{0, 1, 2, 3, 4, 5, 6, 7};
    std::sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(n),
              [&](size_t a, size_t b) { return reach[a] > reach[b]; });
    for (size_t i = keep; i < n; ++i) off[offCount++] = lights[order[i]]->lightId;
    for (size_t i = 0; i < offCount; ++i) glDisable(off[i]);
}

BrightestLights::~BrightestLights() {
    for (size_t i = 0; i < offCount; ++i) glEnable(off[i]);
}
