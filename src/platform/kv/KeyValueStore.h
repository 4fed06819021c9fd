#pragma once

#include <map>
#include <optional>
#include <string>

namespace hl {

// A persistent store of texts by key. Every set is durable when it returns (it survives the
// process being killed right after).
class KeyValueStore {
  public:
    virtual ~KeyValueStore() = default;
    [[nodiscard]] virtual std::optional<std::string> get(const std::string& key) const = 0;
    // Returns false when the value could not be written (the failure is logged).
    virtual bool set(const std::string& key, const std::string& value) = 0;
};

// In-memory store for tests.
class MemoryKeyValueStore final : public KeyValueStore {
  public:
    [[nodiscard]] std::optional<std::string> get(const std::string& key) const override;
    bool set(const std::string& key, const std::string& value) override;
    [[nodiscard]] const std::map<std::string, std::string>& values() const { return values_; }

  private:
    std::map<std::string, std::string> values_;
};

}  // namespace hl
