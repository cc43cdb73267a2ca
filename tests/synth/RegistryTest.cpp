// The registry against the kind table fixture, in both directions.
#include "synth/OpMan.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace {

// One parsed row of the kind table: the input count, the indices of the optional inputs, the
// output count, the flags, and how many int, unsigned and double values the kind holds.
struct KindRow {
    uint32_t inputs = 0;
    std::set<uint32_t> optional;
    uint32_t outputs = 0;
    uint32_t flags = 0;
    uint32_t ints = 0, unsigneds = 0, doubles = 0;
};

// Maps each kind name to its row, read from whitespace-separated columns. Blank lines and lines
// starting with '#' are skipped. The family column is read but not kept. A repeated name keeps its
// last row. A file that cannot be opened gives an empty map.
std::map<std::string, KindRow> ReadTable() {
    std::map<std::string, KindRow> rows;
    std::ifstream in(QV_SOURCE_DIR "/tests/synth/registry_table.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        std::string name, optional, flags, values, family;
        KindRow r;
        s >> name >> r.inputs >> optional >> r.outputs >> flags >> values >> family;
        // "-" means no optional inputs. Otherwise the field is a comma list, so "0,2" marks inputs
        // 0 and 2 as optional.
        if (optional != "-") {
            std::istringstream o(optional);
            for (std::string idx; std::getline(o, idx, ',');) r.optional.insert(std::stoul(idx));
        }
        // The flags column is hexadecimal, so "1a" gives 26.
        r.flags = std::stoul(flags, nullptr, 16);
        char slash = 0;
        std::istringstream v(values);
        // Each `slash` read consumes one '/' separator, so "2/0/1" gives 2 ints, 0 unsigneds and 1
        // double.
        v >> r.ints >> slash >> r.unsigneds >> slash >> r.doubles;
        rows[name] = r;
    }
    return rows;
}

TEST(RegistryTest, TableHasAllKinds) {
    EXPECT_EQ(ReadTable().size(), 106u);
}

TEST(RegistryTest, EveryRegisteredKindMatchesTheTable) {
    const auto table = ReadTable();
    const auto& names = OpMan().Registry().Names();
    EXPECT_FALSE(names.empty());
    std::set<std::string> seen;
    for (const std::string& name : names) {
        // A name that Names() returns twice fails here, since inserting it into `seen` reports it
        // as already present.
        EXPECT_TRUE(seen.insert(name).second) << name << " registered twice";
        auto it = table.find(name);
        ASSERT_NE(it, table.end()) << name << " is not in the kind table";
        const KindRow& r = it->second;
        std::unique_ptr<COp> op(OpMan().Create(name));
        ASSERT_NE(op, nullptr) << name;
        EXPECT_EQ(op->InputCount(), r.inputs) << name;
        EXPECT_EQ(op->OutputCount(), r.outputs) << name;
        EXPECT_EQ(op->Flags(), r.flags) << name;
        EXPECT_EQ(op->IntValueCount(), r.ints) << name;
        EXPECT_EQ(op->UnsignedValueCount(), r.unsigneds) << name;
        EXPECT_EQ(op->DoubleValueCount(), r.doubles) << name;
        // Each input's optional bit must agree with the row's optional set, and a newly created
        // operator has no source on any input.
        for (uint32_t i = 0; i < op->InputCount(); ++i) {
            EXPECT_EQ((op->Input(i).flags & COp::kInputOptional) != 0, r.optional.count(i) == 1)
                << name << " input " << i;
            EXPECT_EQ(op->Input(i).source, nullptr) << name;
        }
        // A fresh operator with only optional inputs is valid; with a required one it is not.
        EXPECT_EQ(op->Invalid(), r.optional.size() < r.inputs) << name;
    }
}

TEST(RegistryTest, EveryTableRowIsRegistered) {
    const COpRegistry& registry = OpMan().Registry();
    // This checks the other direction: every table row must be registered. Together with the size
    // check, this catches registered kinds that are missing from the table.
    for (const auto& [name, row] : ReadTable()) EXPECT_TRUE(registry.Has(name)) << name << " is not registered";
    EXPECT_EQ(registry.Names().size(), 106u);
}

TEST(RegistryTest, LookupIsExactAndIgnoresNullRegistrations) {
    std::unique_ptr<COp> add(OpMan().Create("Add"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->InputCount(), 2u);
    EXPECT_EQ(add->OutputCount(), 1u);
    // Lookup is exact: it is case-sensitive, does not trim whitespace and does not accept the
    // class prefix.
    for (const char* bad : {"add", "ADD", "Add ", "", "COpAdd"})
        EXPECT_EQ(OpMan().Create(bad), nullptr) << bad;

    COpRegistry r;
    // A registration with a null name, or with a null factory, must not appear in Names().
    r.Register(nullptr, [] { return static_cast<COp*>(nullptr); });
    r.Register("X", nullptr);
    EXPECT_TRUE(r.Names().empty());
}

} // namespace
