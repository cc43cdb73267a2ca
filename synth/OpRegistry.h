// The registry of operator kinds: registry name -> creator function.
#pragma once

#include "synth/Op.h"

#include <string>
#include <string_view>
#include <vector>

class COpRegistry {
  public:
    using Creator = COp* (*)();

    // Ignored when the name or the creator is null.
    void Register(const char* name, Creator creator);
    // The first kind registered under exactly this name; null when none (or the creator refuses).
    COp* Create(std::string_view name) const;
    bool Has(std::string_view name) const;
    const std::vector<std::string>& Names() const { return m_names; }

  private:
    std::vector<std::string> m_names;
    std::vector<Creator> m_creators;
};

// Registers every kind that is built, in the order of the kind table.
void RegisterAllKinds(COpRegistry& registry);
