#include "synth/Patch.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <charconv>
#include <cmath>
#include <string>
#include <unordered_map>

namespace {

std::string_view SkipBlanks(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    return s.substr(i);
}

// Sign, then digits of the base; wraps to 32 bits like the C conversions into 32-bit fields.
template <class T> T ParseInteger(std::string_view field, int base) {
    std::string_view s = SkipBlanks(field);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (base == 16 && s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X') &&
        std::isxdigit(static_cast<unsigned char>(s[2])))
        s.remove_prefix(2);
    uint64_t v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
    if (ptr == s.data()) return 0;
    if (ec == std::errc::result_out_of_range) v = UINT64_MAX;
    uint32_t u = static_cast<uint32_t>(v);
    if (negative) u = 0u - u;
    return static_cast<T>(u);
}

// The state of the record being read: where the variable parts of the body start.
struct CRecord {
    COp* op = nullptr;
    uint32_t defaultFlags = 0;
    uint32_t inputs = 0;   // N as read
    uint32_t outputs = 0;  // M as read
    size_t outputsAt = 0;  // position of M
    size_t intsAt = 0;     // position of the signed count
    size_t unsignedAt = 0; // position of the unsigned count
    size_t doublesAt = 0;  // position of the double count
    std::vector<uint32_t> sourceIds;
};

std::string Hex(uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "%x", v);
    return b;
}

// Reads field p of the current record; false fails the parse, with the reason in `why`.
bool ReadField(CRecord& r, size_t p, std::string_view f, uint32_t idOffset, std::string& why) {
    COp& op = *r.op;
    if (p == 1) return true;
    if (p == 2) {
        op.SetId(PatchHex(f) + idOffset);
        return true;
    }
    if (p == 3) {
        const uint32_t flags = PatchHex(f);
        // A kind with fixed ports reads all of them; a flag word that would let them change is refused.
        const uint32_t vary = COp::kFlagInputsVary | COp::kFlagOutputsVary;
        if ((flags & vary) & ~(r.defaultFlags & vary)) {
            why = "flag word " + Hex(flags) + " would let the ports of a kind with fixed ports change";
            return false;
        }
        op.SetFlags(flags);
        return true;
    }
    if (p == 4) {
        const uint32_t n = PatchHex(f);
        if (n > kPatchMaxPorts) {
            why = "input count " + Hex(n) + " is beyond the limit of " + Hex(kPatchMaxPorts);
            return false;
        }
        if (op.Flags() & COp::kFlagInputsVary) {
            op.ResizeInputs(n);
        } else if (n != op.InputCount()) {
            why = "input count " + Hex(n) + ", but the kind has " + Hex(op.InputCount()) + " inputs";
            return false;
        }
        r.inputs = n;
        r.sourceIds.assign(op.InputCount(), 0);
        r.outputsAt = 5 + 3 * size_t(n);
        return true;
    }
    if (p < r.outputsAt) {
        const size_t k = (p - 5) / 3;
        const uint32_t v = PatchHex(f);
        if (k >= op.InputCount())
            return true; // N of 0 on a variable kind keeps its count; extra triples ignored
        switch ((p - 5) % 3) {
        case 0:
            r.sourceIds[k] = v ? v + idOffset : 0;
            break;
        case 1:
            op.Input(k).sourceOutput = static_cast<int32_t>(v);
            break;
        default:
            op.Input(k).flags = v;
            break;
        }
        return true;
    }
    if (p == r.outputsAt) {
        const uint32_t m = PatchHex(f);
        if (m > kPatchMaxPorts) {
            why = "output count " + Hex(m) + " is beyond the limit of " + Hex(kPatchMaxPorts);
            return false;
        }
        if (op.Flags() & COp::kFlagOutputsVary) {
            op.ResizeOutputs(m);
        } else if (m != op.OutputCount()) {
            why = "output count " + Hex(m) + ", but the kind has " + Hex(op.OutputCount()) + " outputs";
            return false;
        }
        r.outputs = m;
        r.intsAt = p + 1 + m;
        return true;
    }
    if (p < r.intsAt) {
        const size_t k = p - r.outputsAt - 1;
        if (k < op.OutputCount()) op.SetOutput(static_cast<uint32_t>(k), PatchDouble(f));
        return true;
    }
    if (p == r.intsAt) {
        if (PatchHex(f) != op.IntValueCount()) {
            why = "signed value count " + Hex(PatchHex(f)) + ", but the kind has " + Hex(op.IntValueCount());
            return false;
        }
        r.unsignedAt = p + 1 + op.IntValueCount();
        return true;
    }
    if (p < r.unsignedAt) {
        op.IntValue(static_cast<uint32_t>(p - r.intsAt - 1)) = PatchInt(f);
        return true;
    }
    if (p == r.unsignedAt) {
        if (PatchHex(f) != op.UnsignedValueCount()) {
            why = "unsigned value count " + Hex(PatchHex(f)) + ", but the kind has " +
                  Hex(op.UnsignedValueCount());
            return false;
        }
        r.doublesAt = p + 1 + op.UnsignedValueCount();
        return true;
    }
    if (p < r.doublesAt) {
        op.UnsignedValue(static_cast<uint32_t>(p - r.unsignedAt - 1)) = PatchUnsigned(f);
        return true;
    }
    if (p == r.doublesAt) {
        if (PatchHex(f) != op.DoubleValueCount()) {
            why =
                "double value count " + Hex(PatchHex(f)) + ", but the kind has " + Hex(op.DoubleValueCount());
            return false;
        }
        return true;
    }
    if (p <= r.doublesAt + op.DoubleValueCount())
        op.DoubleValue(static_cast<uint32_t>(p - r.doublesAt - 1)) = PatchDouble(f);
    return true; // later fields are ignored
}

} // namespace

uint32_t PatchHex(std::string_view field) {
    return ParseInteger<uint32_t>(field, 16);
}
int32_t PatchInt(std::string_view field) {
    return ParseInteger<int32_t>(field, 10);
}
uint32_t PatchUnsigned(std::string_view field) {
    return ParseInteger<uint32_t>(field, 10);
}

double PatchDouble(std::string_view field) {
    std::string_view s = SkipBlanks(field);
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    double v = 0.0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ptr == s.data()) return 0.0;
    if (ec == std::errc::result_out_of_range) return 0.0;
    return v;
}

bool ParsePatch(std::string_view text, uint32_t idOffset, const COpRegistry& registry,
                std::vector<std::unique_ptr<COp>>& ops, PatchReport* report) {
    ops.clear();
    std::vector<std::vector<uint32_t>> sourceIds;
    std::vector<std::string> where; // "line L: kind label" of each operator, for the report
    size_t pos = 0;
    // Line numbers for the report, counted once: offsets are asked for in increasing order.
    size_t counted = 0;
    int line = 1;
    auto lineOf = [&](size_t offset) {
        line += static_cast<int>(std::count(text.begin() + static_cast<long>(counted),
                                            text.begin() + static_cast<long>(offset), '\n'));
        counted = offset;
        return line;
    };
    auto fail = [&](size_t offset, const std::string& what) {
        if (report) report->errors.push_back("line " + std::to_string(lineOf(offset)) + ": " + what);
        ops.clear();
        return false;
    };
    // A patch is text: a zero byte or another control character (other than tab, line feed and
    // carriage return) means a damaged file, which is refused rather than read in part.
    const auto control = std::find_if(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && c != '\t' && c != '\n' && c != '\r') || u == 0x7f;
    });
    if (control != text.end()) {
        const size_t at = static_cast<size_t>(control - text.begin());
        return fail(at, "a control character (byte 0x" + Hex(static_cast<unsigned char>(*control)) +
                            "): a damaged file, or not a patch");
    }
    for (;;) {
        const size_t colon = text.find(':', pos);
        if (colon == std::string_view::npos) break;
        const size_t eol = text.find('\n', colon + 1);
        if (eol == std::string_view::npos) break; // a record without its line feed is not read
        std::string_view body = text.substr(colon + 1, eol - colon - 1);
        pos = eol + 1;

        CRecord r;
        size_t p = 0;
        std::string name;
        for (size_t end; (end = body.find(':')) != std::string_view::npos; ++p) {
            const std::string_view f = body.substr(0, end);
            body.remove_prefix(end + 1);
            if (p == 0) {
                // Kind names are "COp" + registry name; shorter names name no kind.
                COp* op = f.size() > 3 ? registry.Create(f.substr(3)) : nullptr;
                if (!op) return fail(colon, "unknown kind \"" + std::string(f) + "\"");
                name = std::string(f);
                if (report) where.push_back("line " + std::to_string(lineOf(colon)) + ": " + name);
                ops.emplace_back(op);
                r.op = op;
                r.defaultFlags = op->Flags();
                r.sourceIds.assign(op->InputCount(), 0);
                r.outputsAt = SIZE_MAX;
                r.intsAt = r.unsignedAt = r.doublesAt = SIZE_MAX;
                continue;
            }
            if (p == 1 && report) where.back() += " \"" + std::string(f) + "\"";
            std::string why;
            if (!ReadField(r, p, f, idOffset, why)) return fail(colon, name + ": " + why);
        }
        if (r.op) sourceIds.push_back(std::move(r.sourceIds));
    }

    // Connections: the last operator carrying the id; a missing id or an output index beyond the
    // source's outputs leaves the input unconnected.
    std::unordered_map<uint32_t, COp*> byId;
    byId.reserve(ops.size());
    for (const auto& op : ops) byId[op->Id()] = op.get(); // a later operator replaces an earlier one
    for (size_t i = 0; i < ops.size(); ++i) {
        COp& op = *ops[i];
        for (uint32_t k = 0; k < op.InputCount(); ++k) {
            const uint32_t id = k < sourceIds[i].size() ? sourceIds[i][k] : 0;
            COp* source = nullptr;
            if (id != 0)
                if (const auto found = byId.find(id); found != byId.end()) source = found->second;
            const auto out = static_cast<uint32_t>(op.Input(k).sourceOutput);
            if (report && id != 0 && !source)
                report->warnings.push_back(where[i] + ": input " + std::to_string(k) + " names operator " +
                                           Hex(id) + ", which is not in the patch");
            if (source && out >= source->OutputCount()) {
                if (report)
                    report->warnings.push_back(where[i] + ": input " + std::to_string(k) + " reads output " +
                                               Hex(out) + " of operator " + Hex(id) + ", which has " +
                                               Hex(source->OutputCount()) + " outputs");
                source = nullptr;
            }
            op.Connect(k, source, op.Input(k).sourceOutput);
        }
    }
    for (size_t i = 0; i < ops.size(); ++i) {
        ops[i]->Validate();
        if (report && ops[i]->Invalid())
            report->warnings.push_back(where[i] +
                                       ": left invalid (a required input is not connected); it stays silent");
    }
    return true;
}
