#pragma once

#include <map>
#include <optional>
#include <string>

namespace hl {

// A persistent store of texts by key. Outside a transaction every set is durable when it
// returns (it survives the process being killed right after). Between begin() and commit() the
// sets are seen by get() at once and become durable together at commit(); rollback() drops them.
// Transactions do not nest here: the save store joins nested scopes into one.
class KeyValueStore {
  public:
    virtual ~KeyValueStore() = default;
    [[nodiscard]] virtual std::optional<std::string> get(const std::string& key) const = 0;
    // Returns false when the value could not be written (the failure is logged).
    virtual bool set(const std::string& key, const std::string& value) = 0;

    // False when no transaction could be opened (logged). The defaults suit a store whose sets
    // cannot fail.
    virtual bool begin() { return true; }
    // False when the sets could not be made durable; the store has then rolled them back.
    virtual bool commit() { return true; }
    virtual void rollback() {}
};

// In-memory store for tests.
class MemoryKeyValueStore final : public KeyValueStore {
  public:
    [[nodiscard]] std::optional<std::string> get(const std::string& key) const override;
    bool set(const std::string& key, const std::string& value) override;
    bool begin() override;
    bool commit() override;
    void rollback() override;
    [[nodiscard]] const std::map<std::string, std::string>& values() const { return values_; }
    // The values without the sets of an open transaction (what a crash would leave).
    [[nodiscard]] const std::map<std::string, std::string>& committedValues() const {
        return before_ ? *before_ : values_;
    }

  private:
    std::map<std::string, std::string> values_;
    std::optional<std::map<std::string, std::string>> before_;  // the values at begin()
};

}  // namespace hl
