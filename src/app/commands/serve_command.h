// `lunovis serve`: the web page and its JSON API over HTTP.
#pragma once

#include <filesystem>

#include "app/commands/command_line.h"
#include "products/web/api.h"

namespace lunovis::commands {

extern const Command serveCommand;

// What the server's API computes with: the reports of the commands and the
// map engine, with the catalogues of the data directory.
// Past mapsWaiting map requests waiting for the map engine, one more is
// refused busy.
web::Backend programBackend(const std::filesystem::path& dataDirectory, int mapsWaiting = 16);

}  // namespace lunovis::commands
