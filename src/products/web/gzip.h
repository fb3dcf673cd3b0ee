// Answers in gzip's format, for the clients that take it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "products/web/response_cache.h"

namespace lunovis::web {

// Text a client may take gzipped, by its type (pictures are compressed
// already).
bool compressible(std::string_view type);
// The text in gzip's format at zlib's fastest level (the coastline in 7 ms,
// to a third), without room to spare.
std::string gzipped(std::string_view text);
// The answer with its body gzipped beside it when its type compresses.
ApiResponse withGzip(ApiResponse answer);
// How many texts gzipped has compressed since the program started.
std::size_t gzippedCount();

}  // namespace lunovis::web
