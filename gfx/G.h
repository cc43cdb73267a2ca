#pragma once
// The empty, non-polymorphic base of the graphics classes (meshes, vertices, sprites, particles).
class CG {};
