// qsynth graph: a patch's operator graph in Graphviz DOT, so that an author can look at a patch
// instead of reading its records.
//
// One node per operator, named after its id and labelled with its kind and the label its record gives
// it; the two output operators have a double border. One edge per connected input, from the source to
// the reader, labelled "output:input". Every edge inside a cycle is red; the edges that close a cycle
// when the graph is walked from the outputs towards the sources are also dashed and left out of the
// ranking, so that dot draws the rest of the graph from the sources down to the outputs.
#include "QSynthTool.h"

#include "synth/OpMan.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// What a record says about its operator that the loaded operator does not keep.
struct CRecordNames {
    std::string kind;  // the registry name, without "COp"
    std::string label; // empty when the record stops before it
};

// The records of a patch that make an operator, in file order, read the way the loader reads them: a
// prefix up to the first ':', then a body up to the next line feed (a record without one is not
// read); a body holding at least one ':' makes an operator, its first field is the kind and its second
// the label.
std::vector<CRecordNames> RecordNames(std::string_view text) {
    std::vector<CRecordNames> records;
    for (size_t pos = 0;;) {
        const size_t colon = text.find(':', pos);
        if (colon == std::string_view::npos) break;
        const size_t eol = text.find('\n', colon + 1);
        if (eol == std::string_view::npos) break;
        std::string_view body = text.substr(colon + 1, eol - colon - 1);
        pos = eol + 1;
        const size_t kindEnd = body.find(':');
        if (kindEnd == std::string_view::npos) continue;
        CRecordNames r;
        const std::string_view kind = body.substr(0, kindEnd);
        r.kind = std::string(kind.size() > 3 ? kind.substr(3) : kind);
        body.remove_prefix(kindEnd + 1);
        const size_t labelEnd = body.find(':');
        if (labelEnd != std::string_view::npos) r.label = std::string(body.substr(0, labelEnd));
        records.push_back(std::move(r));
    }
    return records;
}

// The length of the well-formed UTF-8 sequence starting at s[i], or 0.
size_t Utf8Length(std::string_view s, size_t i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    size_t n = 0;
    unsigned char lo = 0x80, hi = 0xbf; // the allowed range of the second byte
    if (c >= 0xc2 && c <= 0xdf) {
        n = 2;
    } else if (c >= 0xe0 && c <= 0xef) {
        n = 3;
        if (c == 0xe0) lo = 0xa0; // no overlong forms
        if (c == 0xed) hi = 0x9f; // no surrogates
    } else if (c >= 0xf0 && c <= 0xf4) {
        n = 4;
        if (c == 0xf0) lo = 0x90;
        if (c == 0xf4) hi = 0x8f; // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    if (b(i + 1) < lo || b(i + 1) > hi) return 0;
    for (size_t k = 2; k < n; ++k)
        if (b(i + k) < 0x80 || b(i + k) > 0xbf) return 0;
    return n;
}

// Text for a DOT string between double quotes, shown as it stands: quotes and backslashes escaped
// (a backslash would otherwise start one of dot's label escapes), control characters shown as blanks
// and bytes that are not UTF-8 as '?'.
std::string DotText(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            out += ' ';
        } else if (c >= 0x80) {
            const size_t n = Utf8Length(s, i);
            if (n == 0) {
                out += '?';
            } else {
                out.append(s.substr(i, n));
                i += n;
                continue;
            }
        } else {
            out += static_cast<char>(c);
        }
        ++i;
    }
    return out;
}

struct CEdge {
    size_t source, reader; // operator indices
    uint32_t output, input;
    bool inCycle = false;
    bool closesCycle = false;
};

// Marks the edges whose ends lie in the same strongly connected component (Tarjan's algorithm, with
// an explicit stack: a patch may chain thousands of operators).
void MarkCycles(size_t count, const std::vector<std::vector<size_t>>& readsFrom, std::vector<CEdge>& edges) {
    constexpr size_t kNone = SIZE_MAX;
    std::vector<size_t> index(count, kNone), low(count, 0), component(count, kNone);
    std::vector<bool> onStack(count, false);
    std::vector<size_t> stack;
    struct CFrame {
        size_t op, next;
    };
    std::vector<CFrame> frames;
    size_t counter = 0, components = 0;
    for (size_t start = 0; start < count; ++start) {
        if (index[start] != kNone) continue;
        frames.push_back({start, 0});
        while (!frames.empty()) {
            CFrame& f = frames.back();
            const size_t v = f.op;
            if (f.next == 0 && index[v] == kNone) {
                index[v] = low[v] = counter++;
                stack.push_back(v);
                onStack[v] = true;
            }
            if (f.next < readsFrom[v].size()) {
                const size_t w = edges[readsFrom[v][f.next++]].source;
                if (index[w] == kNone) {
                    frames.push_back({w, 0});
                } else if (onStack[w]) {
                    low[v] = std::min(low[v], index[w]);
                }
                continue;
            }
            if (low[v] == index[v]) {
                for (size_t w = kNone; w != v;) {
                    w = stack.back();
                    stack.pop_back();
                    onStack[w] = false;
                    component[w] = components;
                }
                ++components;
            }
            frames.pop_back();
            if (!frames.empty()) low[frames.back().op] = std::min(low[frames.back().op], low[v]);
        }
    }
    for (CEdge& e : edges) e.inCycle = component[e.source] == component[e.reader];
}

// Marks the edges that close a cycle in a depth-first walk from the outputs towards the sources (then
// from the operators not reached, in file order): every cycle holds at least one of them.
void MarkClosingEdges(size_t count, const std::vector<std::vector<size_t>>& readsFrom, std::vector<CEdge>& edges) {
    enum : uint8_t { kNew, kOpen, kDone };
    std::vector<uint8_t> state(count, kNew);
    struct CFrame {
        size_t op, next;
    };
    std::vector<CFrame> frames;
    for (size_t start = 0; start < count; ++start) {
        if (state[start] != kNew) continue;
        frames.push_back({start, 0});
        state[start] = kOpen;
        while (!frames.empty()) {
            CFrame& f = frames.back();
            if (f.next < readsFrom[f.op].size()) {
                CEdge& e = edges[readsFrom[f.op][f.next++]];
                if (state[e.source] == kOpen) {
                    e.closesCycle = true;
                } else if (state[e.source] == kNew) {
                    state[e.source] = kOpen;
                    frames.push_back({e.source, 0});
                }
                continue;
            }
            state[f.op] = kDone;
            frames.pop_back();
        }
    }
}

} // namespace

int Graph(const char* path) {
    std::string text;
    if (!ReadPatch(path, text)) return 1;
    if (!LoadPatch(text)) {
        CheckText(path, text, stderr); // stdout is kept for the graph
        return 1;
    }
    const COpMan& man = OpMan();
    const size_t count = man.OpCount();
    std::vector<CRecordNames> names = RecordNames(text);
    if (names.size() != count) names.assign(count, CRecordNames{"?", ""}); // never expected: the loader agrees

    std::unordered_map<const COp*, size_t> indexOf;
    std::unordered_map<uint32_t, size_t> idUses;
    for (size_t i = 0; i < count; ++i) {
        indexOf[man.Op(i)] = i;
        ++idUses[man.Op(i)->Id()];
    }
    // Node names from the ids; an id that several operators carry gets the file index as well.
    std::vector<std::string> node(count);
    for (size_t i = 0; i < count; ++i) {
        char b[48];
        const uint32_t id = man.Op(i)->Id();
        if (idUses[id] > 1)
            std::snprintf(b, sizeof b, "n%x_%zu", id, i);
        else
            std::snprintf(b, sizeof b, "n%x", id);
        node[i] = b;
    }

    std::vector<CEdge> edges;
    std::vector<std::vector<size_t>> readsFrom(count); // edge indices by reader, in input order
    for (size_t i = 0; i < count; ++i) {
        const COp& op = *man.Op(i);
        for (uint32_t k = 0; k < op.InputCount(); ++k) {
            const COp::CInput& in = op.Input(k);
            if (!in.source) continue;
            const auto found = indexOf.find(in.source);
            if (found == indexOf.end()) continue; // not an operator of this patch: never expected
            readsFrom[i].push_back(edges.size());
            edges.push_back({found->second, i, static_cast<uint32_t>(in.sourceOutput), k});
        }
    }
    MarkCycles(count, readsFrom, edges);
    MarkClosingEdges(count, readsFrom, edges);
    const size_t inCycles = static_cast<size_t>(std::count_if(edges.begin(), edges.end(), [](const CEdge& e) {
        return e.inCycle;
    }));

    std::printf("// %zu operators, %zu connections, %zu of them in cycles\n", count, edges.size(), inCycles);
    std::printf("digraph patch {\n"
                "  node [shape=box, fontname=\"Helvetica\"];\n"
                "  edge [fontname=\"Helvetica\", fontsize=10];\n");
    for (size_t i = 0; i < count; ++i) {
        std::string label = DotText(names[i].kind);
        if (!names[i].label.empty()) label += "\\n" + DotText(names[i].label);
        if (i < 2) label += i == 0 ? "\\n(left output)" : "\\n(right output)";
        std::printf("  %s [label=\"%s\"%s];\n", node[i].c_str(), label.c_str(), i < 2 ? ", peripheries=2" : "");
    }
    for (const CEdge& e : edges) {
        std::printf("  %s -> %s [label=\"%u:%u\"%s%s];\n", node[e.source].c_str(), node[e.reader].c_str(), e.output,
                    e.input, e.inCycle ? ", color=red, fontcolor=red" : "",
                    e.closesCycle ? ", style=dashed, constraint=false" : "");
    }
    std::printf("}\n");
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
