#pragma once

#include <optional>
#include <string>

#include "platform/kv/KeyValueStore.h"

namespace hl::test {

// A store in front of another whose writes fail on demand, as on a full disk: every set (or
// only the sets of one key) fails while `failing` is on, and so does the commit.
class FailingStore final : public KeyValueStore {
  public:
    explicit FailingStore(KeyValueStore& inner) : inner_(inner) {}
    bool failing = false;
    std::string onlyKey;  // when not empty, only sets of this key fail
    int sets = 0;

    std::optional<std::string> get(const std::string& k) const override { return inner_.get(k); }
    bool set(const std::string& k, const std::string& v) override {
        ++sets;
        if (failing && (onlyKey.empty() || onlyKey == k)) return false;
        return inner_.set(k, v);
    }
    bool begin() override { return inner_.begin(); }
    bool commit() override {
        if (failing && onlyKey.empty()) {
            inner_.rollback();
            return false;
        }
        return inner_.commit();
    }
    void rollback() override { inner_.rollback(); }

  private:
    KeyValueStore& inner_;
};

}  // namespace hl::test
