// CGmObjMenu: the title screen. An intro (the logo turning in with two sounds), the active menu
// (3D text entries in front of a swaying camera, the one nearest the pointer selected and swinging)
// and the closing credits, which end the program after a fade.
#pragma once

#include "app/GmStage.h"
#include "app/Transition.h"
#include "game/GmObj.h"
#include "res/ResourceSet.h"

#include <string>
#include <vector>

class CGMesh;
struct Light;
struct SoundSource;
struct Texture;

class CGmObjMenu : public CGmObj, public CGmStageMenu {
  public:
    enum { kIntro = 0, kActive = 1, kClosing = 2 };

    // One entry of the menu: a 3D text that swings while it is selected. The root entry holds the
    // menu entries as children, linked in a ring in the order they were added.
    class CEntry {
      public:
        CEntry() = default;
        CEntry(const CEntry&) = delete;
        CEntry& operator=(const CEntry&) = delete;
        virtual ~CEntry() { Clear(); }

        // Slots 1..5.
        virtual void Added() {}
        // Deletes every child entry.
        virtual void Clear();
        virtual void DrawTree();
        virtual void TickTree();
        virtual void DrawSelf(bool isSelected);

        bool IsSelected() const;

        std::string name;
        bool selectable = false;
        CVector4 position;
        CEntry* parent = nullptr;
        CEntry* previous = nullptr;
        CEntry* next = nullptr;
        CGmList<CEntry> children;
        int action = 0; // 0 none, 1 play, 2 fullscreen, 3 quit
        CGMesh* mesh = nullptr;
        float swingPhase = 0, swingSpeed = 0;
        float highlight = 0;
        CGmObjMenu* menu = nullptr; // the menu it belongs to, for the selection
    };

    static constexpr int kSlideFrames = 12;
    static constexpr const char* kEntryModel = "title_quarnivelte_00a";

    CGmObjMenu();
    ~CGmObjMenu() override;

    // Links the entry into the root's ring and list; the menu owns it from now on.
    void AddEntry(CEntry* entry);
    // Finds the nearest selectable entry to the pointer, walking the ring once from the selection;
    // true when the selection changed.
    bool SelectNearest();

    // CGmObj
    void GlCreate() override;
    void GlRelease() override;

    // CGmStageMenu (slots 3..6 are Init, Reset, UpdateDraw, Tick)
    void Init() override;
    void Reset() override;
    void UpdateDraw(bool& showPointer, bool& recentre) override;
    bool Tick() override;
    void AddEntry(const char* name, bool selectable, int action, const CVector4& position,
                  const char* mesh) override;
    void Enter() override;
    void SetState(int newState) override;
    int State() const override { return state; }
    void SetPointer(float x, float y) override {
        pointerX = x;
        pointerY = y;
    }
    int SelectedAction() const override { return selected ? selected->action : -1; }
    void PlayClick() override;

    CEntry root;
    CEntry* selected = nullptr;
    float pointerX = 0, pointerY = 0;
    ResourceSet resources;
    SoundSource* introSound1 = nullptr;
    SoundSource* introSound2 = nullptr;
    SoundSource* selectSound = nullptr;
    SoundSource* clickSound = nullptr;
    CGMesh* logo = nullptr;
    Texture* background = nullptr;
    std::vector<Light*> lights;
    int state = kIntro;
    CGmObjTransitionFade fade;
    float slideHistory[kSlideFrames] = {};
    float slideSum = 0;
    int slideIndex = 0;
    double timer = 0;
    bool introPending = true;
    int introStep = -1;

  private:
    // Sets the projection of the intro at t seconds and returns the logo's turn in degrees.
    float IntroProjection(double t, bool& recentre);
    void DrawActive();
    void DrawCredits();
};
