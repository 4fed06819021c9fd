#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/kv/KeyValueStore.h"
#include "platform/record/RecordStore.h"

namespace hl::test {

// Views that let a game own its store objects while the test keeps the data, so the stores
// survive a restart of the game like files on disk do.
class KvView final : public KeyValueStore {
  public:
    explicit KvView(KeyValueStore& s) : s_(s) {}
    std::optional<std::string> get(const std::string& k) const override { return s_.get(k); }
    bool set(const std::string& k, const std::string& v) override { return s_.set(k, v); }
    bool begin() override { return s_.begin(); }
    bool commit() override { return s_.commit(); }
    void rollback() override { s_.rollback(); }

  private:
    KeyValueStore& s_;
};

class RecordView final : public RecordStore {
  public:
    explicit RecordView(MemoryRecordStore& s, const std::function<void()>* onSaved = nullptr)
        : s_(s), onSaved_(onSaved) {}
    std::optional<nlohmann::json> load() override { return s_.load(); }
    bool save(const nlohmann::json& r) override {
        if (!s_.save(r)) return false;
        if (onSaved_ && *onSaved_) (*onSaved_)();
        return true;
    }

  private:
    MemoryRecordStore& s_;
    const std::function<void()>* onSaved_;
};

}  // namespace hl::test
