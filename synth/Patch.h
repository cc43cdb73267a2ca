// Patch files: one text record per operator, every field followed by ':'.
//
// A record is a discarded prefix up to the first ':', then a body up to the next line feed. Body
// fields: kind ("COp" + registry name), label, id, flag word, input count N, N triples (source id,
// source output, input flags), output count M, M output values, then the signed, unsigned and double
// value lists, each as a count followed by the values. Counts, ids, indices and flags are hex; values
// are decimal. A record may stop early: what it does not give keeps the kind's defaults.
#pragma once

#include "synth/Op.h"
#include "synth/OpRegistry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The most ports a record may give an operator with variable ports; more fails the parse.
inline constexpr uint32_t kPatchMaxPorts = 1024;

// What a check of a patch found, one line each, starting "line L:". Errors make the load fail;
// warnings name what the loader lets pass (an input left unconnected, an operator left silent).
struct PatchReport {
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
};

// Parses a patch into `ops` (file order, connections resolved, validated). `idOffset` is added to
// each id and each non-zero source id. On failure `ops` is left empty and false returned. With a
// report, every problem found is also described there (the game's loader passes none).
bool ParsePatch(std::string_view text, uint32_t idOffset, const COpRegistry& registry,
                std::vector<std::unique_ptr<COp>>& ops, PatchReport* report = nullptr);

// Numeric fields as the patch reads them: leading blanks skipped, the longest number taken, a field
// without a number read as 0.
uint32_t PatchHex(std::string_view field);
int32_t PatchInt(std::string_view field);
uint32_t PatchUnsigned(std::string_view field);
double PatchDouble(std::string_view field);
