// Random sequences of what a user does in the editor, replayed through the calls the GUI makes:
// after every step, undoing everything gives the start scene back and redoing it the scene before,
// a step changes no object it does not name, an undo or redo made in order always finds its
// object, and the unsaved marker is set exactly when the scene differs from its file.
//
// A few hundred sequences run in the suite; a longer run picks its own seed and count through
// VESSIN_REPLAY_SEED and VESSIN_REPLAY_COUNT (README, "Development: replaying editor commands").

#include "commandreplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

namespace Vessin {
namespace {

uint64_t EnvironmentNumber(const char* name, uint64_t fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::strtoull(value, nullptr, 10) : fallback;
}

std::string Describe(uint64_t seed, const CommandReplay::Outcome& outcome)
{
    std::ostringstream text;
    text << "Sequence seed " << seed << " (VESSIN_REPLAY_SEED=" << seed
         << " VESSIN_REPLAY_COUNT=1 runs it alone), shrunk to " << outcome.steps.size()
         << " steps (while the round trip applies, every step that may change the scene is "
            "followed by undoing everything and redoing it):\n";
    for (std::size_t i = 0; i < outcome.steps.size(); ++i)
        text << "  " << i + 1 << ". " << outcome.steps[i] << "\n";
    text << outcome.failure;
    return text.str();
}

using CommandReplayTest = CommandFixture;

TEST_F(CommandReplayTest, RandomSequencesKeepEveryInvariant)
{
    const uint64_t seed = EnvironmentNumber("VESSIN_REPLAY_SEED", 1);
    const uint64_t count = EnvironmentNumber("VESSIN_REPLAY_COUNT", 200);
    CommandReplay replay(*editor, reports);
    uint64_t operations = 0;
    for (uint64_t i = 0; i < count; ++i) {
        const std::vector<CommandReplay::Op> ops = CommandReplay::Generate(seed + i);
        const CommandReplay::Outcome outcome = replay.Run(ops);
        operations += outcome.steps.size();
        if (outcome.invariant.empty())
            continue;
        const std::vector<CommandReplay::Op> shrunk = replay.Shrink(ops, outcome.invariant);
        FAIL() << Describe(seed + i, replay.Run(shrunk));
    }
    std::cout << "[Replay] " << count << " sequences, " << operations << " operations, seeds "
              << seed << " to " << seed + count - 1 << std::endl;
}

} // namespace
} // namespace Vessin
