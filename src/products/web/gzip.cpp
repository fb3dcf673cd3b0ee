#include "products/web/gzip.h"

#include <zlib.h>

#include <atomic>
#include <stdexcept>

namespace lunovis::web {

namespace {

std::atomic<std::size_t> compressed = 0;

}  // namespace

bool compressible(std::string_view type) {
    return type.starts_with("text/") || type.starts_with("application/json") || type.starts_with("application/geo+json") ||
           type.starts_with("image/svg+xml");
}

std::string gzipped(std::string_view text) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("zlib cannot start");
    std::string packed(deflateBound(&z, static_cast<uLong>(text.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(packed.data());
    z.avail_out = static_cast<uInt>(packed.size());
    const int done = deflate(&z, Z_FINISH);
    packed.resize(z.total_out);
    packed.shrink_to_fit();
    deflateEnd(&z);
    if (done != Z_STREAM_END) throw std::runtime_error("zlib cannot compress");
    ++compressed;
    return packed;
}

ApiResponse withGzip(ApiResponse answer) {
    if (compressible(answer.contentType) && !answer.body.empty()) answer.gzipBody = gzipped(answer.body);
    return answer;
}

std::size_t gzippedCount() { return compressed; }

}  // namespace lunovis::web
