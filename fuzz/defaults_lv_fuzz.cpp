// DEFAULTS.LV: the record read, its values within their ranges, the options
// and the scan grid made of them, the record written back, and a save
// merged onto the file as it was read.
#include "fuzz.h"

#include <span>

#include "platform/files.h"
#include "settings/preferences_file.h"

LUNOVIS_FUZZ_TARGET(defaults_lv) {
    using namespace lunovis;
    const fuzz::InWorkDirectory here;
    fuzz::writeFile(preferencesFileName, input);
    const platform::FileContents contents = platform::readFile(preferencesFileName, preferencesRecordSize);
    if (contents.status != platform::FileStatus::Read || contents.bytes.size() < preferencesRecordSize) return;
    const auto record = std::span<const std::uint8_t>(contents.bytes).first<preferencesRecordSize>();
    Preferences p = factoryPreferences();
    decodePreferences(record, p);

    // What is read is either the factory value or within its range.
    fuzz::check(p.criterion <= 12 && p.timeMode <= 1 && p.mapType >= 0 && p.mapType <= 2, "criterion, time or map");
    fuzz::check(p.yallopMoment == 0 || p.yallopMoment == 1 || p.yallopMoment == 5, "yallop moment");
    fuzz::check(p.summerStartMonth >= 1 && p.summerStartMonth <= 12 && p.summerEndMonth >= 1 && p.summerEndMonth <= 12,
                "summer months");
    fuzz::check(p.scanLongitudeStep >= 1 && p.scanLongitudeStep <= 5 && p.scanLatitudeStep >= 1 && p.scanLatitudeStep <= 5,
                "scan steps");
    fuzz::check(p.scanLatitudeMin >= -90 && p.scanLatitudeMin <= -30 && p.scanLatitudeMax >= 30 && p.scanLatitudeMax <= 90,
                "scan limits");

    // The options keep every choice the record makes.
    const ObservingOptions options = observingOptionsOf(p);
    fuzz::check(storedYallopMoment(options.yallopMoment) == p.yallopMoment, "yallop moment of the options");
    fuzz::check((options.timeMode == TimeMode::universal) == (p.timeMode == 1), "time mode of the options");
    fuzz::check(options.criterion == p.criterion && options.position.topocentric == (p.topocentric == 1) &&
                    options.position.refraction == (p.refraction == 1),
                "criterion and position model of the options");
    const ScanGrid grid = scanGridOf(p);
    fuzz::check(grid.latitudeMin < grid.latitudeMax && grid.longitudeStep >= 1 && grid.latitudeStep >= 1, "scan grid");

    // Written back, the record reads as the same settings.
    const PreferencesRecord written = encodePreferences(p, 2026);
    Preferences again = p;
    decodePreferences(written, again);
    fuzz::check(encodePreferences(again, 2026) == written, "the record written back reads differently");

    // A save of one changed setting onto the file as read keeps the rest of it.
    Preferences changed = p;
    changed.criterion = p.criterion == 12 ? 0 : 12;
    fuzz::check(static_cast<bool>(writePreferencesFile(encodePreferences(changed, 2026), record)), "the save");
    const platform::FileContents saved = platform::readFile(preferencesFileName, preferencesRecordSize);
    fuzz::check(saved.bytes.size() == preferencesRecordSize, "the saved record's size");
    Preferences reread = factoryPreferences();
    decodePreferences(std::span<const std::uint8_t>(saved.bytes).first<preferencesRecordSize>(), reread);
    fuzz::check(reread.criterion == changed.criterion, "the saved setting");
}
