// qvcheck's checker: reads a data directory as the game does, through the game's own readers, and
// reports every problem as "file:line: message" (file relative to the data directory).
#pragma once

#include <tinyxml2.h>

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

// Where a file or a word is named: the naming file, its line, and what names it (`object "door_3"`,
// may be empty).
struct Ref {
    std::string file;
    int line = 0;
    std::string subject;
};

// What one kind of XML file may hold: each element (an fnmatch pattern, narrowed by `accepts` when
// given) with its attributes (patterns) and the numbers among them.
enum class Value { kText, kInteger, kReal };
struct AttributeRule {
    const char* pattern;
    Value value;
};
struct ElementRule {
    const char* pattern;
    bool (*accepts)(const char* name);
    std::vector<AttributeRule> attributes;
};
using Schema = std::vector<ElementRule>;

// Runs f with the file descriptor fd (1 or 2) sent to a scratch file and returns the first line written
// there: some of the game's readers print their complaints instead of returning them.
std::string Captured(int fd, const std::function<void()>& f);

class Checker {
    friend class LevelPass;

  public:
    explicit Checker(std::string dataDir);
    // Checks game.xml and everything it reaches, the player's weapons and every patch under audio/.
    void Run();
    size_t FilesChecked() const { return filesRead.size(); }
    size_t Problems() const { return printed.size(); }

  private:
    using FileCheck = bool (Checker::*)(const std::string& rel);

    // Reporting. Each distinct line is printed once.
    void Report(const std::string& file, int line, const std::string& message);
    void At(const Ref& at, const std::string& message);
    void Missing(const Ref& at, const std::string& what, const std::string& rel,
                 const std::string& context = "");

    // Files, by their path relative to the data directory.
    std::string Full(const std::string& rel) const;
    bool Exists(const std::string& rel) const;
    // Runs a check once per file and remembers its result.
    bool Once(const std::string& rel, FileCheck check);
    // The file must exist (else reported at `at`), then it is checked once.
    bool Need(const Ref& at, const std::string& what, const std::string& rel, FileCheck check,
              const std::string& context = "");
    // The whole text of a file up to its first zero byte, read once; null when it cannot be read.
    const std::string* Text(const std::string& rel);
    // Parses an existing XML file; a file that is not well-formed is reported at its error line.
    bool ParseXml(const std::string& rel, tinyxml2::XMLDocument& doc);
    // Unknown elements and attributes, and numbers that do not read as numbers.
    void CheckSchema(const std::string& rel, const tinyxml2::XMLDocument& doc, const Schema& schema);
    Ref RefTo(const std::string& rel, const tinyxml2::XMLElement& e, const std::string& subject = "") const;
    Ref RefTo(const std::string& rel, const tinyxml2::XMLAttribute& a, const std::string& subject) const;

    // File formats (CheckFiles.cpp); each reports at the file itself.
    bool CheckImage(const std::string& rel);
    bool CheckSoundFile(const std::string& rel);
    bool CheckPatchFile(const std::string& rel);
    // References to files of those formats, reported at `at` when missing: "tex/" + name, "audio/" + name.
    void NeedTexture(const Ref& at, const std::string& name, const std::string& context = "");
    void NeedSound(const Ref& at, const std::string& name);
    // The OBJ "model/" + model + "/" + file with its materials and, when wanted, their textures, as the
    // resource set loads it. The names of the objects read; false when the OBJ cannot be read.
    bool NeedModel(const Ref& at, const std::string& model, const std::string& file, bool textures,
                   std::vector<std::string>* objects = nullptr);

    // Game files (CheckGame.cpp).
    void CheckGameXml();
    void CheckLevel(const Ref& at, const std::string& level);
    bool CheckWeaponFile(const std::string& rel);
    bool CheckEnemyFile(const std::string& rel);
    bool CheckItemFile(const std::string& rel);
    bool CheckAnimFile(const std::string& rel);
    // The "animation" and "mesh" elements that enemy and item files share.
    void CheckLook(const std::string& rel, const tinyxml2::XMLElement& e, const std::string& dir);

    std::string dataDir;
    std::set<std::string> printed;
    std::set<std::string> filesRead;
    std::map<std::string, bool> checked;
    std::map<std::string, std::string> texts;
    std::set<std::string> unreadableTexts;
    std::set<std::string> playerWeapons;            // the "name" of each of the player's weapon files
    std::map<std::string, std::string> weaponNames; // weapon file -> the name the weapon takes
    std::map<std::string, int> itemKeys;            // item file -> the key it gives, for key items
};
