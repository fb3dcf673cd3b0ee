// Answers kept by the text of their request, the least recently used
// dropped first once the bodies together pass a size.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace lunovis::web {

struct CachedAnswer {
    int status = 200;
    std::string contentType, body;
};

class ResponseCache {
public:
    explicit ResponseCache(std::size_t capacityBytes) : capacity_(capacityBytes) {}

    // The answer kept for key, if any; it becomes the most recently used.
    std::shared_ptr<const CachedAnswer> find(const std::string& key);
    // Keeps the answer unless it alone is larger than the capacity.
    void store(const std::string& key, CachedAnswer answer);
    std::size_t bytes() const;

private:
    using Entry = std::pair<std::string, std::shared_ptr<const CachedAnswer>>;
    static std::size_t sizeOf(const Entry& entry) { return entry.first.size() + entry.second->body.size(); }

    mutable std::mutex mutex_;
    std::size_t capacity_, bytes_ = 0;
    std::list<Entry> order_;  // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

}  // namespace lunovis::web
