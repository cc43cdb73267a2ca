// 2D overlay mode: an orthographic projection over the current viewport for screen-space quads.
#pragma once

// Pushes both matrices and all attributes; depth test and lighting off, colour material on.
void BeginOverlay(double left, double right, double bottom, double top);
// Pops what BeginOverlay pushed, ending in model-view mode.
void EndOverlay();
// One triangle strip over (x0, y0)..(x1, y1), texture coordinates (0, 0)..(1, 1).
void DrawQuad2D(float x0, float y0, float x1, float y1);
// As DrawQuad2D with explicit texture coordinates (s0, t0)..(s1, t1).
void DrawQuad2DTex(float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1);
// A quad over the whole viewport inside its own overlay.
void DrawFullscreenQuad();

// Lines over filled geometry: saves enable, polygon, current and depth state; lighting, depth writes and
// texturing off; front faces as lines pulled towards the viewer. The caller pops the attributes.
void BeginWireOverlay();
// What follows faces the viewer: pushes the model-view matrix with its rotation replaced by the
// identity (the translation kept). The caller pops.
void BeginBillboard();
