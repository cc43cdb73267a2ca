// CGameSummary: what a game came to, level by level: the time flown, the enemies shot down, the
// deaths and the pickups taken. The world fills it in as the game runs and shows it after the finish
// splash, until a key is pressed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CGmObjLevel;

class CGameSummary {
  public:
    struct Row {
        std::string level; // the name shown: the level's name without its "_00a" version
        uint32_t ticks = 0; // of play, 1/60 s each, every attempt counted
        int kills = 0, deaths = 0, pickups = 0;
    };

    // A new game over these levels (their names as game.xml gives them).
    void Begin(const std::vector<std::string>& levelNames);
    // One tick of play in level `index`.
    void CountTick(int index);
    // An attempt at level `index` ended (its end reached, or a death): counts the enemies the level
    // holds shot down and the pickups taken in it.
    void EndAttempt(int index, const CGmObjLevel* level, bool died);

    const std::vector<Row>& Rows() const { return rows; }
    Row Total() const;
    // "m:ss".
    static std::string Time(uint32_t ticks);
    // Draws the table with the text renderer over a cleared picture.
    void Draw() const;

  private:
    std::vector<Row> rows;
};
