// CGmObjGrid: equal boxes around the level's static objects, each listing the statics that reach
// into it or into a neighbouring box; the level draws only the statics of the player's box.
#pragma once

#include "game/GmObj.h"
#include "gfx/Math.h"

#include <vector>

class CGmObjShape;

struct GridCell {
    CVector4 minCorner;
    CVector4 maxCorner;
    CGmList<CGmObjShape> objects; // not owned, each at most once
    int i = 0, j = 0, k = 0;
};

class CGmObjGrid : public CGmObj {
  public:
    // More cells than this are not built: the grid then has one cell spanning everything, which holds
    // every static object (the level is then drawn without culling).
    static constexpr long long kMaxCells = 1 << 18;

    ~CGmObjGrid() override;
    virtual void Build(const CGmList<CGmObjShape>& statics);
    virtual void Release();
    GridCell* FindCell(const CVector4& point) const;

    CVector4 cellSize{75, 75, 75};
    CVector4 origin;
    CVector4 maxCorner;
    int countX = 0, countY = 0, countZ = 0;
    int strideZ = 0;
    std::vector<GridCell*> cells;
    bool spanning = false; // the one cell spanning everything (too many cells, or unusable sizes)
};
