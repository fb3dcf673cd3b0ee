#include "settings/preferences_file.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace lunovis {
namespace {

// Yallop's moments by their stored codes, both ways; a code no screen
// stores reads as sunset.
TEST(PreferencesOptions, YallopMomentsByTheirStoredCodes) {
    const struct {
        std::uint8_t stored;
        YallopMoment moment;
    } cases[] = {{0, YallopMoment::sunset}, {1, YallopMoment::bestTime}, {5, YallopMoment::sunFiveDown}};
    for (const auto& c : cases) {
        EXPECT_EQ(yallopMomentOf(c.stored), c.moment) << int(c.stored);
        EXPECT_EQ(storedYallopMoment(c.moment), c.stored) << int(c.stored);
    }
    for (const int other : {2, 3, 4, 6, 255})
        EXPECT_EQ(yallopMomentOf(static_cast<std::uint8_t>(other)), YallopMoment::sunset) << other;
}

// The options of a record: each choice as the record holds it, the RGO
// limits as their Real48 fields hold them.
TEST(PreferencesOptions, EveryChoiceOfTheRecord) {
    Preferences prefs = factoryPreferences();
    prefs.topocentric = 0;
    prefs.refraction = 0;
    prefs.temperature = 30;
    prefs.pressure = 990;
    prefs.sunriseKind = 'T';
    prefs.timeMode = 1;
    prefs.summerTimeActive = 1;
    prefs.criterion = 12;
    prefs.yallopMoment = 5;
    prefs.rgoMinAltitude = 7.5;
    prefs.rgoMaxRelAzimuth = 0.3;
    const ObservingOptions options = observingOptionsOf(prefs);
    EXPECT_FALSE(options.position.topocentric);
    EXPECT_FALSE(options.position.refraction);
    EXPECT_EQ(options.position.temperature, 30);
    EXPECT_EQ(options.position.pressure, 990);
    EXPECT_EQ(options.sunsetKind, SunsetKind::geometric);
    EXPECT_EQ(options.timeMode, TimeMode::universal);
    EXPECT_EQ(options.summerTimeActive, 1);
    EXPECT_EQ(options.criterion, 12);
    EXPECT_EQ(options.yallopMoment, YallopMoment::sunFiveDown);
    EXPECT_EQ(options.rgoMinAltitude, 7.5);
    EXPECT_EQ(options.rgoMaxRelAzimuth, static_cast<double>(Real48(0.3)));
    // Any sunrise byte but 'A' is the geometric one, as the screens show it.
    prefs.sunriseKind = 'X';
    EXPECT_EQ(observingOptionsOf(prefs).sunsetKind, SunsetKind::geometric);
    prefs.sunriseKind = 'A';
    EXPECT_EQ(observingOptionsOf(prefs).sunsetKind, SunsetKind::apparent);
}

// The factory preferences give the options' and the scan grid's defaults.
TEST(PreferencesOptions, TheFactoryRecordGivesTheDefaultOptions) {
    const Preferences factory = factoryPreferences();
    const ObservingOptions options = observingOptionsOf(factory);
    const ObservingOptions defaults;
    EXPECT_EQ(options.position.topocentric, defaults.position.topocentric);
    EXPECT_EQ(options.position.refraction, defaults.position.refraction);
    EXPECT_EQ(options.position.temperature, defaults.position.temperature);
    EXPECT_EQ(options.position.pressure, defaults.position.pressure);
    EXPECT_EQ(options.sunsetKind, defaults.sunsetKind);
    EXPECT_EQ(options.timeMode, defaults.timeMode);
    EXPECT_EQ(options.criterion, defaults.criterion);
    EXPECT_EQ(options.yallopMoment, defaults.yallopMoment);
    EXPECT_EQ(options.rgoMinAltitude, defaults.rgoMinAltitude);
    EXPECT_EQ(options.rgoMaxRelAzimuth, static_cast<double>(Real48(defaults.rgoMaxRelAzimuth)));
    const ScanGrid grid = scanGridOf(factory);
    EXPECT_EQ(grid.longitudeStep, ScanGrid{}.longitudeStep);
    EXPECT_EQ(grid.latitudeStep, ScanGrid{}.latitudeStep);
    EXPECT_EQ(grid.latitudeMin, ScanGrid{}.latitudeMin);
    EXPECT_EQ(grid.latitudeMax, ScanGrid{}.latitudeMax);
}

}  // namespace
}  // namespace lunovis
