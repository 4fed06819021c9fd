#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace hl {

// Keeps one structured record in a named file, sealed with an integrity key.
class RecordStore {
  public:
    virtual ~RecordStore() = default;
    // The stored record, or nullopt when there is none that passes its check.
    [[nodiscard]] virtual std::optional<nlohmann::json> load() = 0;
    // Writes the whole record; false when it could not be written (logged).
    virtual bool save(const nlohmann::json& record) = 0;
    // The record as the bytes a save writes, and such bytes back as a record (nullopt when they
    // fail the store's check): a record can travel elsewhere and come back only as it left.
    [[nodiscard]] virtual std::string seal(const nlohmann::json& record) const {
        return record.dump();
    }
    [[nodiscard]] virtual std::optional<nlohmann::json> open(const std::string& bytes) const {
        nlohmann::json record = nlohmann::json::parse(bytes, nullptr, false);
        if (record.is_discarded() || !record.is_object()) return std::nullopt;
        return record;
    }
};

// In-memory record store for tests.
class MemoryRecordStore final : public RecordStore {
  public:
    std::optional<nlohmann::json> load() override { return stored; }
    bool save(const nlohmann::json& record) override {
        if (refuseSaves) return false;  // a full disk, in tests
        stored = record;
        ++saves;
        return true;
    }
    std::optional<nlohmann::json> stored;
    int saves = 0;
    bool refuseSaves = false;
};

// The record as a file: a header line with an HMAC-SHA256 of the body under the integrity key,
// then the record as JSON (format in docs/formats/data-dat.md). Saves write a temporary file,
// fsync it and rename it over the old one, after keeping the old one (when it verifies) as
// "<name>.bak". Loading falls back to the .bak copy when the current file fails its check.
class FileRecordStore final : public RecordStore {
  public:
    FileRecordStore(std::string dir, std::string fileName, std::string integrityKey);

    // What the two files hold, read without changing them.
    enum class State {
        Absent,      // neither file exists: a new player
        Good,        // the current file verifies
        BackupOnly,  // the current file is missing or fails, the previous copy verifies
        Unreadable,  // a file exists but none verifies with this key
    };
    [[nodiscard]] State state() const;

    std::optional<nlohmann::json> load() override;
    // A current file that fails its check is moved aside (".damaged-<time>") rather than
    // overwritten, and the previous copy is only ever replaced by a current file that verifies.
    bool save(const nlohmann::json& record) override;

    [[nodiscard]] std::string path() const { return dir_ + fileName_; }
    [[nodiscard]] std::string backupPath() const { return path() + ".bak"; }

    // Seals a record as the file's bytes; opens file bytes back into a record (nullopt when the
    // header, the MAC or the JSON is wrong).
    [[nodiscard]] std::string seal(const nlohmann::json& record) const override;
    [[nodiscard]] std::optional<nlohmann::json> open(const std::string& bytes) const override;

  private:
    [[nodiscard]] std::string mac(const std::string& body) const;
    [[nodiscard]] std::optional<nlohmann::json> readVerified(const std::string& path) const;

    std::string dir_;
    std::string fileName_;
    std::string key_;
};

}  // namespace hl
