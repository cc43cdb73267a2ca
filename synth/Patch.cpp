#include "synth/Patch.h"

#include <cctype>
#include <charconv>
#include <cmath>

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

// Reads field p of the current record; false fails the parse.
bool ReadField(CRecord& r, size_t p, std::string_view f, uint32_t idOffset) {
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
        if ((flags & vary) & ~(r.defaultFlags & vary)) return false;
        op.SetFlags(flags);
        return true;
    }
    if (p == 4) {
        const uint32_t n = PatchHex(f);
        if (n > kPatchMaxPorts) return false;
        if (op.Flags() & COp::kFlagInputsVary)
            op.ResizeInputs(n);
        else if (n != op.InputCount())
            return false;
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
        if (m > kPatchMaxPorts) return false;
        if (op.Flags() & COp::kFlagOutputsVary)
            op.ResizeOutputs(m);
        else if (m != op.OutputCount())
            return false;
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
        if (PatchHex(f) != op.IntValueCount()) return false;
        r.unsignedAt = p + 1 + op.IntValueCount();
        return true;
    }
    if (p < r.unsignedAt) {
        op.IntValue(static_cast<uint32_t>(p - r.intsAt - 1)) = PatchInt(f);
        return true;
    }
    if (p == r.unsignedAt) {
        if (PatchHex(f) != op.UnsignedValueCount()) return false;
        r.doublesAt = p + 1 + op.UnsignedValueCount();
        return true;
    }
    if (p < r.doublesAt) {
        op.UnsignedValue(static_cast<uint32_t>(p - r.unsignedAt - 1)) = PatchUnsigned(f);
        return true;
    }
    if (p == r.doublesAt) {
        if (PatchHex(f) != op.DoubleValueCount()) return false;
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
                std::vector<std::unique_ptr<COp>>& ops) {
    ops.clear();
    std::vector<std::vector<uint32_t>> sourceIds;
    size_t pos = 0;
    for (;;) {
        const size_t colon = text.find(':', pos);
        if (colon == std::string_view::npos) break;
        const size_t eol = text.find('\n', colon + 1);
        if (eol == std::string_view::npos) break; // a record without its line feed is not read
        std::string_view body = text.substr(colon + 1, eol - colon - 1);
        pos = eol + 1;

        CRecord r;
        size_t p = 0;
        for (size_t end; (end = body.find(':')) != std::string_view::npos; ++p) {
            const std::string_view f = body.substr(0, end);
            body.remove_prefix(end + 1);
            if (p == 0) {
                // Kind names are "COp" + registry name; shorter names name no kind.
                COp* op = f.size() > 3 ? registry.Create(f.substr(3)) : nullptr;
                if (!op) {
                    ops.clear();
                    return false;
                }
                ops.emplace_back(op);
                r.op = op;
                r.defaultFlags = op->Flags();
                r.sourceIds.assign(op->InputCount(), 0);
                r.outputsAt = SIZE_MAX;
                r.intsAt = r.unsignedAt = r.doublesAt = SIZE_MAX;
                continue;
            }
            if (!ReadField(r, p, f, idOffset)) {
                ops.clear();
                return false;
            }
        }
        if (r.op) sourceIds.push_back(std::move(r.sourceIds));
    }

    // Connections: the last operator carrying the id; a missing id or an output index beyond the
    // source's outputs leaves the input unconnected.
    for (size_t i = 0; i < ops.size(); ++i) {
        COp& op = *ops[i];
        for (uint32_t k = 0; k < op.InputCount(); ++k) {
            const uint32_t id = k < sourceIds[i].size() ? sourceIds[i][k] : 0;
            COp* source = nullptr;
            if (id != 0)
                for (auto it = ops.rbegin(); it != ops.rend(); ++it)
                    if ((*it)->Id() == id) {
                        source = it->get();
                        break;
                    }
            const auto out = static_cast<uint32_t>(op.Input(k).sourceOutput);
            if (source && out >= source->OutputCount()) source = nullptr;
            op.Connect(k, source, op.Input(k).sourceOutput);
        }
    }
    for (auto& op : ops) op->Validate();
    return true;
}
