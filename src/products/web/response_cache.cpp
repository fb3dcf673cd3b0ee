#include "products/web/response_cache.h"

namespace lunovis::web {

std::shared_ptr<const CachedAnswer> ResponseCache::find(const std::string& key) {
    const std::lock_guard lock(mutex_);
    const auto found = index_.find(key);
    if (found == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, found->second);
    return found->second->second;
}

void ResponseCache::store(const std::string& key, CachedAnswer answer) {
    Entry entry{key, std::make_shared<const CachedAnswer>(std::move(answer))};
    const std::size_t size = sizeOf(entry);
    if (size > capacity_) return;
    const std::lock_guard lock(mutex_);
    if (const auto old = index_.find(key); old != index_.end()) {
        bytes_ -= sizeOf(*old->second);
        order_.erase(old->second);
        index_.erase(old);
    }
    while (bytes_ + size > capacity_) {
        bytes_ -= sizeOf(order_.back());
        index_.erase(order_.back().first);
        order_.pop_back();
    }
    order_.push_front(std::move(entry));
    index_[key] = order_.begin();
    bytes_ += size;
}

std::size_t ResponseCache::bytes() const {
    const std::lock_guard lock(mutex_);
    return bytes_;
}

}  // namespace lunovis::web
