/*
 * Keeps one row of counts per level, in the order the names were given to Begin, and draws them as
 * a table with a total row. Counting calls with an index outside the rows are ignored. Kills and
 * pickups are read from the level's shapes each time an attempt ends, so every attempt adds what
 * the level holds at that moment.
 */
#include "app/Summary.h"

#include "game/Level.h"
#include "game/ShapeDynamicEnemy.h"
#include "game/ShapeKinematicItem.h"
#include "gfx/TextRenderer.h"

#include <GL/gl.h>

#include <string>

void CGameSummary::Begin(const std::vector<std::string>& levelNames) {
    rows.clear();
    for (const std::string& name : levelNames) {
        Row r;
        const size_t cut = name.rfind('_');
        // The name is cut at its last underscore, unless it has none or the underscore comes
        // first: "forest_00a" gives "forest", while "_x" stays as it is.
        r.level = cut != std::string::npos && cut > 0 ? name.substr(0, cut) : name;
        rows.push_back(r);
    }
}

void CGameSummary::CountTick(int index) {
    if (index >= 0 && static_cast<size_t>(index) < rows.size()) ++rows[static_cast<size_t>(index)].ticks;
}

void CGameSummary::EndAttempt(int index, const CGmObjLevel* level, bool died) {
    if (index < 0 || static_cast<size_t>(index) >= rows.size()) return;
    Row& r = rows[static_cast<size_t>(index)];
    // A death counts even without a level; kills and pickups need one.
    r.deaths += died ? 1 : 0;
    if (!level) return;
    // Only shapes of the enemy and item kinds count, picked out by dynamic_cast. Each enemy dead
    // at this point adds one kill, so an attempt adds every enemy it leaves dead.
    level->dynamics.ForEach([&](CGmObjShape* s) {
        const auto* enemy = dynamic_cast<const CGmObjShapeDynamicEnemy*>(s);
        if (enemy && !enemy->Alive()) ++r.kills;
    });
    level->kinematics.ForEach([&](CGmObjShape* s) {
        if (const auto* item = dynamic_cast<const CGmObjShapeKinematicItem*>(s)) r.pickups += item->timesTaken;
    });
}

CGameSummary::Row CGameSummary::Total() const {
    Row t;
    t.level = "total";
    for (const Row& r : rows) {
        t.ticks += r.ticks;
        t.kills += r.kills;
        t.deaths += r.deaths;
        t.pickups += r.pickups;
    }
    return t;
}

// For example, 4530 ticks are 75 s, shown as "1:15". Minutes are not capped, so 3600 s gives
// "60:00".
std::string CGameSummary::Time(uint32_t ticks) {
    const uint32_t seconds = ticks / 60;
    const uint32_t s = seconds % 60;
    return std::to_string(seconds / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

namespace {

// Text at (x, y) in screen fractions, its left edge (alignment 0) or right edge (1) at x.
void Put(const std::string& text, float x, float y, uint32_t alignment) {
    gText.alignment = alignment;
    gText.textPosition.x = x;
    gText.textPosition.y = y;
    gText.DrawText(text.c_str());
}

// The name is left-aligned at 0.05; the four counts are right-aligned at fixed columns, so the
// digits line up.
void PutRow(const std::string& name, const std::string& time, const std::string& kills,
            const std::string& deaths, const std::string& pickups, float y) {
    Put(name, 0.05f, y, 0);
    Put(time, 0.46f, y, 1);
    Put(kills, 0.61f, y, 1);
    Put(deaths, 0.77f, y, 1);
    Put(pickups, 0.96f, y, 1);
}

} // namespace

void CGameSummary::Draw() const {
    gText.BeginText();
    // The renderer's alignment is kept here and restored at the end, since Put changes it.
    const uint32_t keepAlignment = gText.alignment;
    glColor4f(1, 0.85f, 0.4f, 1);
    gText.alignment = 2;
    gText.textPosition.x = 0.5f;
    gText.textPosition.y = 0.87f;
    gText.DrawText("FLIGHT LOG");
    glColor4f(0.6f, 0.8f, 1, 1);
    PutRow("level", "time", "kills", "deaths", "pickups", 0.75f);
    glColor4f(1, 1, 1, 1);
    // Rows go down by 0.09 each from 0.65, and the total sits a further 0.03 below the last row.
    float y = 0.65f;
    for (const Row& r : rows) {
        PutRow(r.level, Time(r.ticks), std::to_string(r.kills), std::to_string(r.deaths), std::to_string(r.pickups), y);
        y -= 0.09f;
    }
    const Row t = Total();
    glColor4f(1, 0.85f, 0.4f, 1);
    PutRow(t.level, Time(t.ticks), std::to_string(t.kills), std::to_string(t.deaths), std::to_string(t.pickups),
           y - 0.03f);
    glColor4f(0.6f, 0.8f, 1, 1);
    gText.alignment = 2;
    gText.textPosition.x = 0.5f;
    gText.textPosition.y = 0.03f;
    gText.DrawText("press a key");
    gText.alignment = keepAlignment;
    gText.EndText();
}
