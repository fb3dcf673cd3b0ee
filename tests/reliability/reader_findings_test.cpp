// What the fuzzers found in the readers of outside data, one case each; the
// inputs themselves are replayed from fuzz/findings/ by fuzz_inputs_test.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/files.h"
#include "settings/atlas.h"
#include "settings/datetime_entry.h"
#include "settings/preferences.h"
#include "summary/summary_values.h"
#include "support/atlas_file.h"
#include "support/rig.h"

namespace lunovis {
namespace {

// A town whose time zone was -1E30 degrees made the summary tables search
// for the lunation of a sunset 1E28 days away, one lunation a step: the
// program hung.  Coordinates and zones outside their ranges are now brought
// within them as the atlas is read, and the file is reported damaged; so
// are heights (-32768 was shown as "Ht:-32768m" and entered the
// computation) and summer flags.
TEST(ReaderFindings, TownValuesOutOfRangeAreBroughtWithinThemAndTheAtlasIsReportedDamaged) {
    test::ScratchDirectory dir;
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    const std::vector<TownRecord> towns{{"NOWHERE", "", 1, nan, inf, -1e30f, -32768},
                                        {"FAR NORTH", "", 7, 95.5f, -200, 200, 20000},
                                        {"ROME", "ITALY", 1, 41.9f, 12.5f, 15, 21}};
    ASSERT_TRUE(test::writeAtlasFile(towns));
    const auto before = platform::readWholeFile(atlasFileName);
    test::Rig rig;
    applyFactoryDefaults(rig.state);
    applyAdvancedDefaults(rig.state);
    ASSERT_EQ(loadAtlas(rig.state), AtlasStatus::Ready);

    const Atlas& atlas = rig.state.atlas;
    ASSERT_EQ(atlas.townCount, 3);
    struct Expected {
        float latitude, longitude, timeZone;
        std::int16_t height;
        std::uint8_t summer;
    };
    const Expected expected[] = {{0, 180, -180, 0, 1}, {90, -180, 180, 9999, 0}, {41.9f, 12.5f, 15, 21, 1}};
    for (int t = 1; t <= 3; ++t) {
        SCOPED_TRACE(atlas.towns[static_cast<std::size_t>(t)].name);
        EXPECT_EQ(atlas.towns[static_cast<std::size_t>(t)].latitude, expected[t - 1].latitude);
        EXPECT_EQ(atlas.towns[static_cast<std::size_t>(t)].longitude, expected[t - 1].longitude);
        EXPECT_EQ(atlas.towns[static_cast<std::size_t>(t)].timeZone, expected[t - 1].timeZone);
        EXPECT_EQ(atlas.towns[static_cast<std::size_t>(t)].height, expected[t - 1].height);
        EXPECT_EQ(atlas.towns[static_cast<std::size_t>(t)].observesSummerTime, expected[t - 1].summer);
    }
    ASSERT_FALSE(rig.frontend.waits.empty());
    EXPECT_EQ(test::textAt(rig.frontend.waits.front().screen, 14, 3, 20), "TOWNS.DAT is damaged");
    EXPECT_EQ(platform::readWholeFile(atlasFileName), before);  // left as it is until a save

    // The summary of the worst of them comes back.
    rig.state.site.name = "NOWHERE";
    findTown(rig.state, "NOWHERE");
    rig.state.working.year = 2026;
    rig.state.working.month = 3;
    rig.state.working.day = 20;
    rig.state.times.enteredHours = 19.0;
    refreshTimeScales(rig.state);
    const SummaryValues values = computeSummary(rig.state);
    EXPECT_LT(std::abs(values.phases.newMoon.dayNumber - rig.state.times.dayNumber), 31);
}

}  // namespace
}  // namespace lunovis
