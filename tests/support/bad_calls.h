// SPDX-License-Identifier: Zlib
// A table of calls given what they must refuse, each with its documented outcome:
// false or an empty result with the reason in lastError(), or the documented
// std::invalid_argument.
#pragma once

#include <orvane/error.h>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace fixtures {

enum class Outcome {
    kRefused,         // false or an empty result, the reason in lastError()
    kInvalidArgument, // throws std::invalid_argument, the reason in what()
};

struct BadCall {
    const char* name;
    std::function<bool()> call; // true when the call reported success
    Outcome outcome;
    std::string reason; // a part of the reason that must be there
};

inline void expectOutcomes(const std::vector<BadCall>& calls)
{
    for (const BadCall& c : calls) {
        if (c.outcome == Outcome::kInvalidArgument) {
            try {
                c.call();
                ADD_FAILURE() << c.name << ": no exception";
            } catch (const std::invalid_argument& e) {
                EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.name << ": " << e.what();
            }
            continue;
        }
        EXPECT_FALSE(c.call()) << c.name;
        EXPECT_NE(std::string(orvane::lastError()).find(c.reason), std::string::npos)
            << c.name << ": " << orvane::lastError();
    }
}

} // namespace fixtures
