#pragma once

#include <functional>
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
    // Called each time writes reached the inner store for good (a set outside a transaction, a
    // commit): where a kill could next leave the files.
    std::function<void()> onDurable;

    std::optional<std::string> get(const std::string& k) const override { return inner_.get(k); }
    bool set(const std::string& k, const std::string& v) override {
        ++sets;
        if (failing && (onlyKey.empty() || onlyKey == k)) return false;
        if (!inner_.set(k, v)) return false;
        if (!inTransaction_ && onDurable) onDurable();
        return true;
    }
    bool begin() override {
        inTransaction_ = inner_.begin();
        return inTransaction_;
    }
    bool commit() override {
        inTransaction_ = false;
        if (failing && onlyKey.empty()) {
            inner_.rollback();
            return false;
        }
        if (!inner_.commit()) return false;
        if (onDurable) onDurable();
        return true;
    }
    void rollback() override {
        inTransaction_ = false;
        inner_.rollback();
    }

  private:
    KeyValueStore& inner_;
    bool inTransaction_ = false;
};

}  // namespace hl::test
