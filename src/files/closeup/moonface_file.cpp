/*
 * Cuts each line of the crater list at fixed columns and hands the entry to the visitor at once,
 * so no list is held in memory.
 */
#include "closeup/moonface_file.h"

#include <cmath>
#include <string_view>

#include "base/data_text.h"
#include "files/data_file.h"
#include "base/fixed_columns.h"
#include "base/text_format.h"

namespace lunovis {

bool forEachCrater(const std::filesystem::path& path, const std::function<void(const CraterEntry&)>& visitor) {
    return forEachDataLine(path, moonfaceReadLimit, [&](std::string_view line) {
        CraterEntry crater;
        crater.name = squeezeBlanks(columnText(line, 4, 27));
        crater.latitude = decimalValue(columnText(line, 32, 36));
        // The number carries no hemisphere, so the letter sets the sign: 43.3 with "S" becomes
        // -43.3, and any other character leaves it unchanged.
        if (columnText(line, 39, 39) == "S") crater.latitude = -crater.latitude;
        crater.longitude = decimalValue(columnText(line, 44, 48));
        if (columnText(line, 51, 51) == "W") crater.longitude = -crater.longitude;
        crater.diameter = std::abs(decimalValue(columnText(line, 56, 61)));
        visitor(crater);
    });
}

}  // namespace lunovis
