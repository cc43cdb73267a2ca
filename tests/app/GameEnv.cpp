// One game-side base for the whole test process, made before any test: it runs the one-time
// initialisation and holds the audio device, so that objects made and destroyed by single tests
// never take the device down with them.
#include "game/Gm.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class GameEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { owner = std::make_unique<CGm>(); }
    void TearDown() override { owner.reset(); }

  private:
    std::unique_ptr<CGm> owner;
};

[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new GameEnvironment);

} // namespace
