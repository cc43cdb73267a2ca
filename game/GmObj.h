// CGmObj, CGmList and the process-wide objects every game object can reach.
//
// Everything that lives in the game derives from CGmObj (with CGm as its second base). Objects are
// kept in CGmList lists, which never own their elements. Four well-known objects are reachable from
// anywhere: the world (its event queue and current level), the physics manager, the current
// level's resource set (res/ResourceSet.h) and the player.
#pragma once

#include "game/Gm.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

class CGmObj : public CGm {
  public:
    CGmObj() = default;
    virtual ~CGmObj() = default;
    // Creates the object's graphics resources in the current context (again after every new one).
    virtual void GlCreate() {}
    // A hook with two integers; only the world forwards it (to its level).
    virtual void Message(int, int) {}
};

// A doubly linked list with two sentinels and a built-in cursor. It does not own its elements, and
// because the cursor lives in the list two walks over one list must not be nested.
template <class T> class CGmList {
  public:
    struct Node {
        T* data = nullptr;
        Node* next = nullptr;
        Node* prev = nullptr;
    };

    CGmList() { Relink(); }
    ~CGmList() { Clear(); }
    CGmList(const CGmList&) = delete;
    CGmList& operator=(const CGmList&) = delete;

    void Append(T* element) {
        Node* node = new Node{element, &tail, tail.prev};
        tail.prev->next = node;
        tail.prev = node;
        ++count;
    }
    // Frees the nodes (not the elements).
    void Clear() {
        Node* node = head.next;
        while (node != &tail) {
            Node* next = node->next;
            delete node;
            node = next;
        }
        Relink();
    }
    // Walk: Begin(), then Next() until it returns null.
    void Begin() { cursor = &head; }
    T* Next() {
        cursor = cursor->next;
        if (!cursor->next) {
            cursor = &tail;
            return nullptr;
        }
        return cursor->data;
    }
    bool Contains(const T* element) const {
        for (const Node* n = head.next; n != &tail; n = n->next)
            if (n->data == element) return true;
        return false;
    }
    // Calls f on every element in order without touching the cursor.
    template <class F> void ForEach(F f) const {
        for (const Node* n = head.next; n != &tail; n = n->next) f(n->data);
    }
    T* First() const { return count ? head.next->data : nullptr; }
    T* Last() const { return count ? tail.prev->data : nullptr; }

    Node head;
    Node tail;
    Node* cursor = &head;
    uint32_t count = 0;

  private:
    void Relink() {
        head.next = &tail;
        head.prev = nullptr;
        tail.next = nullptr;
        tail.prev = &head;
        cursor = &head;
        count = 0;
    }
};

class CGmObjLevel;
class CGmObjPhysMan;
class CGmObjShapePlayer;

// The world's event queue: codes posted by game objects, read and cleared once per tick.
// 1: the level end was reached; 2: the player died with lives left; 3: game over.
struct CGmWorldEvents {
    static constexpr uint32_t kCapacity = 1024;
    int codes[kCapacity] = {};
    uint32_t count = 0;

    // False (and the code dropped) when 1023 or more codes are already queued.
    bool Post(int code) {
        if (count >= kCapacity - 1) return false;
        codes[count++] = code;
        return true;
    }
    void Clear() { count = 0; }
};

// The part of the world that game objects reach: its events and its current level.
struct CGmWorldLink {
    CGmWorldEvents events;
    CGmObjLevel* level = nullptr;
};

extern CGmWorldLink* gWorld;           // set by the world's constructor
extern CGmObjPhysMan* gPhysMan;        // set by the world, cleared by the manager's destructor
extern CGmObjShapePlayer* gPlayer;     // set by the player's constructor, cleared by its destructor
extern int gLives;                     // lives left; 3 when a game starts
extern bool gListenerOwned;            // a player holds the audio listener

// Appends the code to the world's queue; false without a world or when the queue is full.
bool PostWorldEvent(int code);

// A table of object kinds made by name (the effects a level names, the shots a weapon file names),
// one row a kind.
template <class Base> struct CGmKind {
    const char* name;
    Base* (*create)();
};
template <class Base, class T> Base* CGmMake() {
    return new T;
}
// The row named exactly `name`, or null.
template <class Base, size_t N>
const CGmKind<Base>* CGmFindKind(const CGmKind<Base> (&kinds)[N], std::string_view name) {
    for (const CGmKind<Base>& kind : kinds)
        if (name == kind.name) return &kind;
    return nullptr;
}
