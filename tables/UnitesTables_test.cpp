#include "tables/UnitesTables.h"

#include "base/ToutesTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every place of the registration list has a unit of its own: none keeps
// its records as raw bytes.
TEST(UnitesTablesTest, NoPlaceIsLeftRaw)
{
    InscrireUnitesTables();
    std::vector<std::string> brutes;
    for (uint32_t ligne = 1; ligne <= NombreLignesRegistre; ++ligne)
        if (LigneBrute(ligne))
            brutes.push_back(LignesRegistre[ligne - 1].Extension);
    EXPECT_EQ(brutes, std::vector<std::string>{});
}

} // namespace
