// What the commands of qsynth share: reading a patch file and reporting its problems.
#pragma once

#include <cstdio>
#include <string>

// The whole patch file; false (with a message on stderr) when it cannot be read.
bool ReadPatch(const char* path, std::string& text);
// Prints every problem of the patch to `out`; true when the game's loader would accept it.
bool Check(const char* path, FILE* out = stdout);
// The same for a patch text already read (`path` names it in the lines printed).
bool CheckText(const char* path, const std::string& text, FILE* out);

// qsynth play: the patch rendered in real time to the audio device, reloaded when its file changes.
int Play(const char* path, int channels);
// qsynth graph: the patch's operator graph in Graphviz DOT on stdout.
int Graph(const char* path);
