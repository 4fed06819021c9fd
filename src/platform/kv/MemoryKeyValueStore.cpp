/*
 * Keeps the texts in a map; begin() saves a full copy of it, which rollback() puts back and
 * commit() discards.
 */
#include "platform/kv/KeyValueStore.h"

namespace hl {

std::optional<std::string> MemoryKeyValueStore::get(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

bool MemoryKeyValueStore::set(const std::string& key, const std::string& value) {
    values_[key] = value;
    return true;
}

bool MemoryKeyValueStore::begin() {
    before_ = values_;
    return true;
}

bool MemoryKeyValueStore::commit() {
    before_.reset();
    return true;
}

void MemoryKeyValueStore::rollback() {
    // Without an open transaction there is no copy, and the values stay.
    if (before_) values_ = std::move(*before_);
    before_.reset();
}

}  // namespace hl
