// Answers kept by the text of their request, the least recently used
// dropped first once the bodies together pass a size; a request asked again
// while its answer is being computed waits for that answer.
#pragma once

#include <cstddef>
#include <functional>
#include <future>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace lunovis::web {

// The answer to a request.
struct ApiResponse {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    // Names an answer of the request alone (from the request and the
    // program's version), which clients may keep; empty for one that
    // depends on the clock.
    std::string etag = {};
    // The body gzipped, kept beside it, when its type compresses; empty for
    // another.
    std::string gzipBody = {};
};

class ResponseCache {
public:
    explicit ResponseCache(std::size_t capacityBytes) : capacity_(capacityBytes) {}

    // The answer kept for key, if any; it becomes the most recently used.
    std::shared_ptr<const ApiResponse> find(const std::string& key);
    // The answer kept for key, else the one being computed for it, else
    // compute's, kept when its status is 200.  compute may throw: the
    // exception reaches every caller waiting for it.
    std::shared_ptr<const ApiResponse> findOrCompute(const std::string& key, const std::function<ApiResponse()>& compute);
    // Keeps the answer unless it alone is larger than the capacity.
    void store(const std::string& key, ApiResponse answer);
    // The memory the answers kept hold, as heldBytes counts it.
    std::size_t bytes() const;
    // The memory an answer kept for key holds: the key twice (the order's
    // and the index's), the bodies and type as allocated, and the nodes.
    static std::size_t heldBytes(const std::string& key, const ApiResponse& answer);

private:
    using Entry = std::pair<std::string, std::shared_ptr<const ApiResponse>>;
    static std::size_t sizeOf(const Entry& entry) { return heldBytes(entry.first, *entry.second); }
    void keep(const std::string& key, std::shared_ptr<const ApiResponse> answer);

    mutable std::mutex mutex_;
    std::size_t capacity_, bytes_ = 0;
    std::list<Entry> order_;  // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
    std::unordered_map<std::string, std::shared_future<std::shared_ptr<const ApiResponse>>> computing_;
};

}  // namespace lunovis::web
