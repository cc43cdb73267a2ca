// Lighting a small model by the few lights of a resource set that reach it brightest.
#pragma once

#include "gfx/Math.h"

#include <array>
#include <cstddef>
#include <cstdint>

class ResourceSet;

// While it lives, only the `keep` lights of the set that reach `at` brightest stay on (each light
// costs every vertex its work, and a small model is lit mostly by the lights near it); the others are
// switched back on when it goes. The level switches all its lights on before it draws its objects.
class BrightestLights {
  public:
    BrightestLights(const ResourceSet* set, const CVector4& at, size_t keep);
    ~BrightestLights();
    BrightestLights(const BrightestLights&) = delete;
    BrightestLights& operator=(const BrightestLights&) = delete;

  private:
    std::array<uint32_t, 8> off{};
    size_t offCount = 0;
};
