/*
 * Sends a mesh's material to fixed-function OpenGL and draws the mesh from its interleaved vertex
 * vector with one indexed call. Copying goes through CopyFrom, which copies every plain field and
 * then rebuilds the per-face objects with BuildFaces, since they are held by unique_ptr and cannot
 * be copied. Draw and DrawOutlined both end in DrawIn, which wraps the drawing in a pushed
 * model-view matrix carrying the mesh's position and orientation. The editing helpers change
 * positions, normals and ranges in place; faces only follow vertex or index edits when BuildFaces
 * is called again.
 */
#include "gfx/Mesh.h"

#include "gfx/Texture.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstddef>

// Each call passes &x, and glMaterialfv reads four floats from there, so x, y, z and w must lie
// next to each other in CVector4.
void Material::Apply() const {
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, &ambient.x);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &diffuse.x);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, &specular.x);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, &emission.x);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, shininess);
}

CGMesh::CGMesh() : orientation(Matrix4::Identity()) {}

// The CG base is value-initialised rather than copied; CopyFrom sets orientation, so the identity
// default is not needed here.
CGMesh::CGMesh(const CGMesh& other) : CG() {
    CopyFrom(other);
}

CGMesh& CGMesh::operator=(const CGMesh& other) {
    if (this != &other) CopyFrom(other);
    return *this;
}

void CGMesh::CopyFrom(const CGMesh& o) {
    name = o.name;
    vertices = o.vertices;
    indices = o.indices;
    material = o.material;
    primitive = o.primitive;
    shadeModel = o.shadeModel;
    texture = o.texture;
    drawNormals = o.drawNormals;
    useColourArray = o.useColourArray;
    useTexCoordArray = o.useTexCoordArray;
    useNormalArray = o.useNormalArray;
    colour = o.colour;
    position = o.position;
    orientation = o.orientation;
    // faces is not copied: the copy gets its own face objects, rebuilt from the copied vertices
    // and indices with the copied primitive.
    BuildFaces();
}

// Hands ::BuildFaces pointers to the first vertex's position, texCoord and sourceIndex with a
// stride of sizeof(CGVertex), so it can walk those members through the interleaved vector; null
// pointers are passed for an empty vector, where &vertices[0] may not be taken.
void CGMesh::BuildFaces() {
    ::BuildFaces(faces, CornersPerFace(primitive), indices.data(), indices.size(),
                 vertices.empty() ? nullptr : &vertices[0].position,
                 vertices.empty() ? nullptr : &vertices[0].texCoord,
                 vertices.empty() ? nullptr : &vertices[0].sourceIndex, vertices.size(), sizeof(CGVertex));
}

// Material, texture, placement and flags are kept; only the geometry and its faces go.
void CGMesh::Reset() {
    vertices.clear();
    indices.clear();
    faces.clear();
}

void CGMesh::Draw() const {
    DrawIn(colour);
}

void CGMesh::DrawIn(const CVector4& currentColour) const {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(position.x, position.y, position.z);
    glMultMatrixf(orientation.m);
    glShadeModel(shadeModel);
    glColor4fv(&currentColour.x);
    material.Apply();

    // Without geometry the placement, colour and material are still set, and the normals pass
    // still runs but finds no indices.
    if (!vertices.empty() && !indices.empty()) {
        const GLsizei stride = sizeof(CGVertex);
        const CGVertex& v0 = vertices[0];
        // All four pointers are set below, but GL reads only the arrays whose client state is
        // enabled here, so the flags alone choose what is used.
        if (useNormalArray) glEnableClientState(GL_NORMAL_ARRAY);
        if (useTexCoordArray) glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        if (useColourArray) glEnableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_VERTEX_ARRAY);
        glNormalPointer(GL_FLOAT, stride, &v0.normal.x);
        glTexCoordPointer(2, GL_FLOAT, stride, &v0.texCoord.x);
        glColorPointer(4, GL_FLOAT, stride, &v0.colour.x);
        glVertexPointer(3, GL_FLOAT, stride, &v0.position.x);
        // Binding 0 when there is no texture keeps a texture left bound by earlier drawing off
        // this mesh.
        glBindTexture(GL_TEXTURE_2D, texture ? texture->id : 0);
        // indices are uint32_t, hence GL_UNSIGNED_INT; with primitive 4 (GL_TRIANGLES), 6 indices
        // draw 2 triangles.
        glDrawElements(primitive, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, indices.data());
        if (texture) glBindTexture(GL_TEXTURE_2D, 0);
        if (useNormalArray) glDisableClientState(GL_NORMAL_ARRAY);
        if (useTexCoordArray) glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        if (useColourArray) glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    // Normals are drawn before the pop so they follow the same position and orientation.
    if (drawNormals) DrawNormals();
    glPopMatrix();
}

void CGMesh::DrawNormals() const {
    // GL_LIGHTING_BIT saves the shade model, so setting GL_SMOOTH here does not leak into later
    // drawing.
    glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_COLOR_MATERIAL);
    glBegin(GL_LINES);
    // One line per index, from the position to position plus normal, red at the base shading to
    // magenta at the tip; a vertex named by several indices gets its line drawn several times, and
    // indices past the vertices are skipped.
    for (uint32_t i : indices) {
        if (i >= vertices.size()) continue;
        const CGVertex& v = vertices[i];
        const CVector4 tip = v.position + v.normal;
        glColor4f(1, 0, 0, 1);
        glVertex3fv(&v.position.x);
        glColor4f(1, 0, 1, 1);
        glVertex3fv(&tip.x);
    }
    glEnd();
    glPopAttrib();
}

void CGMesh::DrawOutlined(float lineWidth, float r, float g, float b) const {
    // GL_CURRENT_BIT saves the current colour, which both passes change.
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_POLYGON_OFFSET_LINE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glLineWidth(lineWidth);
    glBindTexture(GL_TEXTURE_2D, 0);
    // With back faces culled, only the edges of front-facing polygons are drawn as lines.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
    DrawIn(CVector4(r, g, b, 1)); // the outline pass: the same mesh in the outline colour
    // The fill pass, pulled towards the viewer so the lines show only at the silhouette and creases.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_LIGHTING);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, 1.0f);
    // Draw uses the mesh's own colour; the lighting, texture and offset state set here are undone
    // by the pop below.
    Draw();
    glPopAttrib();
}

void CGMesh::TransformVertices(const Matrix4& m) {
    // Only positions change; normals and faces are left as they were.
    for (CGVertex& v : vertices) v.position = Transform(m, v.position);
}

void CGMesh::RangeOnAxis(int axis, float* min, float* max) const {
    float lo = 0, hi = 0;
    if (!vertices.empty() && axis >= 0 && axis <= 2) {
        auto coord = [axis](const CGVertex& v) {
            return axis == 0 ? v.position.x : axis == 1 ? v.position.y : v.position.z;
        };
        // Seeding from the first vertex keeps 0 out of the range: x values from 2 to 5 give min 2,
        // not 0. An axis outside 0 to 2 gives 0 and 0.
        lo = hi = coord(vertices[0]);
        for (const CGVertex& v : vertices) {
            lo = std::min(lo, coord(v));
            hi = std::max(hi, coord(v));
        }
    }
    // Either pointer may be null to ask for one end only.
    if (min) *min = lo;
    if (max) *max = hi;
}

bool CGMesh::AssignFaceNormals() {
    const int n = CornersPerFace(primitive);
    // No corner count for this primitive: the existing normals are only normalised.
    if (n == 0) {
        for (CGVertex& v : vertices) Normalize(v.normal);
        return false;
    }
    // Faces are n consecutive indices, and a trailing partial face is ignored: 8 indices with n 3
    // give faces at 0 and 3 and leave 6 and 7.
    for (size_t f = 0; f + n <= indices.size(); f += n) {
        bool inside = true;
        // A face with any corner past the vertices is skipped whole.
        for (int k = 0; k < n; ++k) inside = inside && indices[f + k] < vertices.size();
        if (!inside) continue;
        // The normal comes from the first three corners and is given to all n; a vertex shared by
        // several faces keeps the normal of the last one.
        const CVector4 normal = FaceNormal(vertices[indices[f]].position, vertices[indices[f + 1]].position,
                                           vertices[indices[f + 2]].position);
        for (int k = 0; k < n; ++k) vertices[indices[f + k]].normal = normal;
    }
    return true;
}
