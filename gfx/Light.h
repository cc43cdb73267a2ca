// A fixed-function light: colours, place or direction, spot and attenuation, for one light name.
#pragma once

#include "gfx/Math.h"

#include <cstdint>

struct Light {
    Light(int index, const CVector4& position, const CVector4& ambient, const CVector4& diffuse,
          const CVector4& specular, const CVector4& spotDirection, float spotExponent, float spotCutoff,
          float constantAttenuation, float linearAttenuation, float quadraticAttenuation);

    // Sends every parameter to the light named lightId.
    void Apply() const;
    // How brightly the light reaches the world point `at`: its diffuse colour's sum times its
    // attenuation there (1 for a direction).
    float Reach(const CVector4& at) const;

    CVector4 ambient, diffuse, specular;
    CVector4 position; // w = 1: a place; w = 0: a direction
    CVector4 spotDirection;
    float spotExponent, spotCutoff;
    float constantAttenuation, linearAttenuation, quadraticAttenuation;
    uint32_t lightId; // GL_LIGHT0 + index
};
