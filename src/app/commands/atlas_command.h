// `lunovis atlas`: towns of a CSV file added to the atlas TOWNS.DAT, and the
// atlas listed in name order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/commands/command_line.h"
#include "files/place_names.h"
#include "settings/atlas.h"

namespace lunovis::commands {

// A town from the fields name, country (both written as the atlas holds
// them by the folder), latitude, longitude, zone in hours, height and summer
// time (1/0, yes/no, y/n, true/false); further fields are ignored.  Throws
// UsageError naming the field that is wrong.
TownRecord townFromCsv(const std::vector<std::string>& fields, const AtlasNameFolder& folder);

extern const Command atlasCommand;

}  // namespace lunovis::commands
