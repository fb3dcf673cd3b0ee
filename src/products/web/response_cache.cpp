#include "products/web/response_cache.h"

namespace lunovis::web {

std::shared_ptr<const ApiResponse> ResponseCache::find(const std::string& key) {
    const std::lock_guard lock(mutex_);
    const auto found = index_.find(key);
    if (found == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, found->second);
    return found->second->second;
}

std::shared_ptr<const ApiResponse> ResponseCache::findOrCompute(const std::string& key,
                                                              const std::function<ApiResponse()>& compute) {
    std::promise<std::shared_ptr<const ApiResponse>> promise;
    {
        std::unique_lock lock(mutex_);
        if (const auto found = index_.find(key); found != index_.end()) {
            order_.splice(order_.begin(), order_, found->second);
            return found->second->second;
        }
        if (const auto pending = computing_.find(key); pending != computing_.end()) {
            const auto answer = pending->second;
            lock.unlock();
            return answer.get();
        }
        computing_.emplace(key, promise.get_future().share());
    }
    std::shared_ptr<const ApiResponse> answer;
    try {
        ApiResponse computed = compute();
        computed.body.shrink_to_fit();
        computed.gzipBody.shrink_to_fit();
        answer = std::make_shared<const ApiResponse>(std::move(computed));
    } catch (...) {
        promise.set_exception(std::current_exception());
        const std::lock_guard lock(mutex_);
        computing_.erase(key);
        throw;
    }
    if (answer->status == 200) keep(key, answer);
    promise.set_value(answer);
    const std::lock_guard lock(mutex_);
    computing_.erase(key);
    return answer;
}

void ResponseCache::store(const std::string& key, ApiResponse answer) {
    answer.body.shrink_to_fit();
    answer.gzipBody.shrink_to_fit();
    keep(key, std::make_shared<const ApiResponse>(std::move(answer)));
}

void ResponseCache::keep(const std::string& key, std::shared_ptr<const ApiResponse> answer) {
    Entry entry{key, std::move(answer)};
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

std::size_t ResponseCache::heldBytes(const std::string& key, const ApiResponse& answer) {
    constexpr std::size_t nodes = 160;  // the list's and index's nodes, the answer's control block
    return 2 * key.capacity() + answer.body.capacity() + answer.gzipBody.capacity() + answer.contentType.capacity() +
           answer.etag.capacity() + sizeof(ApiResponse) + nodes;
}

std::size_t ResponseCache::bytes() const {
    const std::lock_guard lock(mutex_);
    return bytes_;
}

}  // namespace lunovis::web
