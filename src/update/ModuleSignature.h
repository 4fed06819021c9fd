#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace hl {

// The version file of one module package, as the update server publishes it: which package
// (module id, version, path under the download base), its exact size and SHA-256 digest, and an
// Ed25519 signature over all of these by the update key. Shared by the game (which verifies)
// and the update server's `sign` command (which writes it).
struct ModuleVersionFile {
    std::string id;
    std::string version;
    std::string package;  // path under the download base URL
    std::uint64_t size = 0;
    std::string sha256;     // lowercase hex of the package's digest
    std::string signature;  // lowercase hex of the 64-byte Ed25519 signature

    // The version file, not yet signed, of module `id` at `version` whose package is `bytes`,
    // published at `packagePath` under the download base.
    [[nodiscard]] static ModuleVersionFile describing(std::string id, std::string version,
                                                      std::string packagePath,
                                                      std::string_view bytes);

    [[nodiscard]] nlohmann::json toJson() const;
    // nullopt when a field is missing or of the wrong type.
    [[nodiscard]] static std::optional<ModuleVersionFile> fromJson(const nlohmann::json& j);

    // The bytes the signature covers.
    [[nodiscard]] std::string signedText() const;
};

// Lowercase hex of the SHA-256 digest of `bytes`.
[[nodiscard]] std::string sha256Hex(std::string_view bytes);

// A new update key pair as hex: the 64-byte secret key and the 32-byte public key.
struct UpdateKeyPair {
    std::string secretHex;
    std::string publicHex;
};
[[nodiscard]] UpdateKeyPair generateUpdateKey();
// The public half of a secret key in hex; nullopt when `secretHex` is not a secret key.
[[nodiscard]] std::optional<std::string> publicKeyOf(const std::string& secretHex);

// Fills `file.signature` with the signature of `file.signedText()` by the secret key; false
// when the key is not a secret key.
bool signVersionFile(ModuleVersionFile& file, const std::string& secretHex);

// Whether `file` carries a valid signature by the public key `publicHex`.
[[nodiscard]] bool versionFileSigned(const ModuleVersionFile& file, const std::string& publicHex);

// Whether `package` is exactly the package `file` describes (size and digest).
[[nodiscard]] bool packageMatches(const ModuleVersionFile& file, std::string_view package);

}  // namespace hl
