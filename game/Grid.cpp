/*
 * Sorts the level's static objects into a regular grid of boxes so that a point can be mapped to
 * the statics near it. Build takes the union of the statics' bounds and widens it by one cell
 * below. It then creates the cells with i changing fastest and appends each object to every cell
 * its box, grown by one cell each way, touches; FindCell inverts the same index. When a count is
 * unusable or over kMaxCells, one spanning cell holds every static and answers every point.
 */
#include "game/Grid.h"

#include "game/Shape.h"

#include <cmath>

namespace {

// trunc(v) as a cell index clamped to [lo, hi]; a value that is not a number gives `nan`.
int ClampedIndex(float v, int lo, int hi, int nan) {
    if (std::isnan(v)) return nan;
    const float t = std::trunc(v);
    if (t < static_cast<float>(lo)) return lo;
    if (t > static_cast<float>(hi)) return hi;
    return static_cast<int>(t);
}

// trunc(extent / cell) + 2, or -1 when that is not a usable cell count.
long long CellCount(float extent, float cell) {
    // A zero, negative, infinite or NaN cell size, or an infinite extent, sends Build to the
    // spanning cell.
    if (!(cell > 0) || !std::isfinite(cell) || !std::isfinite(extent)) return -1;
    // Example: with origin one cell below the minimum, statics from x 0 to 85 with 75-unit cells
    // give extent 160 and trunc(2.13)+2 = 4 cells, covering -75 to 225.
    const double count = std::trunc(static_cast<double>(extent / cell)) + 2;
    if (!(count >= 1) || count > static_cast<double>(CGmObjGrid::kMaxCells)) return -1;
    return static_cast<long long>(count);
}

} // namespace

CGmObjGrid::~CGmObjGrid() {
    CGmObjGrid::Release();
}

void CGmObjGrid::Release() {
    // Deleting a cell frees its list nodes but not the shapes, which the level owns.
    for (GridCell* cell : cells) delete cell;
    cells.clear();
    countX = countY = countZ = 0;
    strideZ = 0;
    spanning = false;
}

void CGmObjGrid::Build(const CGmList<CGmObjShape>& statics) {
    // With no statics the grid stays empty and FindCell returns null.
    Release();
    if (statics.count == 0) return;

    std::vector<Box> boxes;
    boxes.reserve(statics.count);
    // These start far out so that the first box replaces them; fmin and fmax skip a NaN bound.
    origin = CVector4(99999.9f, 99999.9f, 99999.9f);
    maxCorner = CVector4(-99999.9f, -99999.9f, -99999.9f);
    statics.ForEach([&](CGmObjShape* object) {
        Box box;
        object->GetBounds(box);
        boxes.push_back(box);
        origin = CVector4(std::fmin(origin.x, box.min.x), std::fmin(origin.y, box.min.y),
                          std::fmin(origin.z, box.min.z));
        maxCorner = CVector4(std::fmax(maxCorner.x, box.max.x), std::fmax(maxCorner.y, box.max.y),
                             std::fmax(maxCorner.z, box.max.z));
    });
    origin -= cellSize; // one spare cell below on every axis

    const long long nx = CellCount(maxCorner.x - origin.x, cellSize.x);
    const long long ny = CellCount(maxCorner.y - origin.y, cellSize.y);
    const long long nz = CellCount(maxCorner.z - origin.z, cellSize.z);
    if (nx < 0 || ny < 0 || nz < 0 || nx * ny > kMaxCells || nx * ny * nz > kMaxCells) {
        // Too many cells to hold: one cell spanning everything, holding every static object.
        spanning = true;
        countX = countY = countZ = strideZ = 1;
        auto* cell = new GridCell;
        cell->minCorner = origin;
        cell->maxCorner = maxCorner;
        statics.ForEach([&](CGmObjShape* object) {
            if (!cell->objects.Contains(object)) cell->objects.Append(object);
        });
        cells.push_back(cell);
        return;
    }
    countX = static_cast<int>(nx);
    countY = static_cast<int>(ny);
    countZ = static_cast<int>(nz);
    // The index i + countX*j + strideZ*k matches the k, j, i nesting that pushes the cells below.
    strideZ = countX * countY;

    // Cell corners by repeated single-precision addition along each axis.
    std::vector<float> xs(countX), ys(countY), zs(countZ);
    for (int i = 0; i < countX; ++i) xs[i] = i ? xs[i - 1] + cellSize.x : origin.x;
    for (int j = 0; j < countY; ++j) ys[j] = j ? ys[j - 1] + cellSize.y : origin.y;
    for (int k = 0; k < countZ; ++k) zs[k] = k ? zs[k - 1] + cellSize.z : origin.z;
    cells.reserve(static_cast<size_t>(strideZ) * countZ);
    for (int k = 0; k < countZ; ++k)
        for (int j = 0; j < countY; ++j)
            for (int i = 0; i < countX; ++i) {
                auto* cell = new GridCell;
                cell->minCorner = CVector4(xs[i], ys[j], zs[k]);
                cell->maxCorner = cell->minCorner + cellSize;
                cell->i = i;
                cell->j = j;
                cell->k = k;
                cells.push_back(cell);
            }

    // Each object goes into the cells its box touches and one more cell on every side.
    size_t index = 0;
    statics.ForEach([&](CGmObjShape* object) {
        const Box& b = boxes[index++];
        // Lower ends clamp to [0, count] and upper ends to [-1, count-1], so a range lying wholly
        // past an end leaves the loop empty; a NaN gives 0 or the last cell. Example: box x 0 to
        // 85, origin -75, cells of 75: i0 = trunc(0/75) = 0, i1 = trunc(235/75) = 3.
        const int i0 = ClampedIndex((b.min.x - cellSize.x - origin.x) / cellSize.x, 0, countX, 0);
        const int i1 = ClampedIndex((b.max.x + cellSize.x - origin.x) / cellSize.x, -1, countX - 1, countX - 1);
        const int j0 = ClampedIndex((b.min.y - cellSize.y - origin.y) / cellSize.y, 0, countY, 0);
        const int j1 = ClampedIndex((b.max.y + cellSize.y - origin.y) / cellSize.y, -1, countY - 1, countY - 1);
        const int k0 = ClampedIndex((b.min.z - cellSize.z - origin.z) / cellSize.z, 0, countZ, 0);
        const int k1 = ClampedIndex((b.max.z + cellSize.z - origin.z) / cellSize.z, -1, countZ - 1, countZ - 1);
        for (int k = k0; k <= k1; ++k)
            for (int j = j0; j <= j1; ++j)
                for (int i = i0; i <= i1; ++i) {
                    GridCell* cell = cells[static_cast<size_t>(i + countX * j + strideZ * k)];
                    if (!cell->objects.Contains(object)) cell->objects.Append(object);
                }
    });
}

GridCell* CGmObjGrid::FindCell(const CVector4& point) const {
    if (cells.empty()) return nullptr;
    if (spanning) return cells.front();
    // trunc rounds towards zero, so a point less than one cell below the origin gives -0 and still
    // maps to index 0.
    const float fi = std::trunc((point.x - origin.x) / cellSize.x);
    const float fj = std::trunc((point.y - origin.y) / cellSize.y);
    const float fk = std::trunc((point.z - origin.z) / cellSize.z);
    // Written so that a value that is not a number fails every test.
    if (!(fi >= 0 && fi < countX && fj >= 0 && fj < countY && fk >= 0 && fk < countZ)) return nullptr;
    return cells[static_cast<size_t>(static_cast<int>(fi) + countX * static_cast<int>(fj) +
                                     strideZ * static_cast<int>(fk))];
}
