/*
 * Builds one fixed-function light from its parameters, sends them to OpenGL, and estimates how
 * strongly the light reaches a point. Apply issues GL calls and so needs a current GL context;
 * Reach works from the stored fields alone.
 */
#include "gfx/Light.h"

#include <GL/gl.h>

// The index is added to GL_LIGHT0 without a check; for example, 2 gives GL_LIGHT0 + 2.
Light::Light(int index, const CVector4& position_, const CVector4& ambient_, const CVector4& diffuse_,
             const CVector4& specular_, const CVector4& spotDirection_, float spotExponent_,
             float spotCutoff_, float constant, float linear, float quadratic)
    : ambient(ambient_), diffuse(diffuse_), specular(specular_), position(position_),
      spotDirection(spotDirection_), spotExponent(spotExponent_), spotCutoff(spotCutoff_),
      constantAttenuation(constant), linearAttenuation(linear), quadraticAttenuation(quadratic),
      lightId(static_cast<uint32_t>(GL_LIGHT0 + index)) {}

float Light::Reach(const CVector4& at) const {
    float attenuation = 1;
    // A direction (w = 0) has no distance, so attenuation stays 1. A place is divided by w first,
    // so (2, 4, 6, 2) counts as (1, 2, 3).
    if (position.w != 0) {
        const float d = Length(CVector4(position.x / position.w, position.y / position.w, position.z / position.w) - at);
        const float a = constantAttenuation + linearAttenuation * d + quadraticAttenuation * d * d;
        // A denominator that is not positive keeps attenuation at 1. Example: constant 1, linear
        // 0.5 and d = 2 give a = 2 and attenuation 0.5.
        if (a > 0) attenuation = 1 / a;
    }
    // Example: diffuse (0.5, 0.5, 0.5) at attenuation 0.5 gives 0.75; diffuse's w is not used.
    return (diffuse.x + diffuse.y + diffuse.z) * attenuation;
}

void Light::Apply() const {
    glLightfv(lightId, GL_AMBIENT, &ambient.x);
    glLightfv(lightId, GL_DIFFUSE, &diffuse.x);
    glLightfv(lightId, GL_SPECULAR, &specular.x);
    // OpenGL transforms GL_POSITION by the modelview matrix current at this call, so that matrix
    // decides which space the light sits in.
    glLightfv(lightId, GL_POSITION, &position.x);
    glLightfv(lightId, GL_SPOT_DIRECTION, &spotDirection.x);
    glLightf(lightId, GL_SPOT_EXPONENT, spotExponent);
    glLightf(lightId, GL_SPOT_CUTOFF, spotCutoff);
    glLightf(lightId, GL_CONSTANT_ATTENUATION, constantAttenuation);
    glLightf(lightId, GL_LINEAR_ATTENUATION, linearAttenuation);
    glLightf(lightId, GL_QUADRATIC_ATTENUATION, quadraticAttenuation);
}
