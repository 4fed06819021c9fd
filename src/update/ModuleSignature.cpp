/*
 * Builds, signs and checks the record that describes one module package. On the publishing side
 * describing() measures and hashes the package, then signVersionFile() signs the result; on the
 * receiving side fromJson() reads it back, versionFileSigned() checks the signature and
 * packageMatches() compares the downloaded bytes. Signing and verifying both run over
 * signedText(), so the two sides agree only while that text stays identical byte for byte. Keys,
 * digests and signatures travel as hex and become raw bytes only around the libsodium calls.
 */
#include "update/ModuleSignature.h"

#include <sodium.h>

#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

namespace hl {
namespace {

void initSodiumOnce() {
    static std::once_flag once;
    // Each function here that calls into libsodium's crypto runs this first. sodium_init() returns
    // 1 when the library is already initialised, so only a negative result is fatal.
    std::call_once(once, [] {
        if (sodium_init() < 0) std::abort();  // no safe randomness: nothing can be signed
    });
}

std::string toHex(const unsigned char* data, std::size_t size) {
    // sodium_bin2hex also writes a terminating NUL, hence the extra character that pop_back()
    // removes: a 32-byte digest needs 65 characters and returns 64.
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), data, size);
    hex.pop_back();
    return hex;
}

// Exactly `size` bytes of hex, or nullopt.
std::optional<std::vector<unsigned char>> fromHex(const std::string& hex, std::size_t size) {
    if (hex.size() != size * 2) return std::nullopt;
    std::vector<unsigned char> bytes(size);
    std::size_t length = 0;
    // With no ignore set and no end pointer, a single non-hex character makes the whole conversion
    // fail.
    if (sodium_hex2bin(bytes.data(), size, hex.data(), hex.size(), nullptr, &length, nullptr) !=
            0 ||
        length != size) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

ModuleVersionFile ModuleVersionFile::describing(std::string id, std::string version,
                                                std::string packagePath, std::string_view bytes) {
    // The signature stays empty here; signVersionFile() fills it in.
    ModuleVersionFile f;
    f.id = std::move(id);
    f.version = std::move(version);
    f.package = std::move(packagePath);
    f.size = bytes.size();
    f.sha256 = sha256Hex(bytes);
    return f;
}

nlohmann::json ModuleVersionFile::toJson() const {
    return {{"id", id},     {"version", version}, {"package", package},
            {"size", size}, {"sha256", sha256},   {"signature", signature}};
}

std::optional<ModuleVersionFile> ModuleVersionFile::fromJson(const nlohmann::json& j) {
    if (!j.is_object()) return std::nullopt;
    auto text = [&](const char* key) -> const nlohmann::json* {
        auto it = j.find(key);
        return it != j.end() && it->is_string() ? &*it : nullptr;
    };
    auto size = j.find("size");
    // The size must be a non-negative JSON integer: -1, 10.0 and "10" are all refused.
    if (!text("id") || !text("version") || !text("package") || !text("sha256") ||
        !text("signature") || size == j.end() || !size->is_number_unsigned()) {
        return std::nullopt;
    }
    ModuleVersionFile f;
    f.id = j["id"];
    f.version = j["version"];
    f.package = j["package"];
    f.size = size->get<std::uint64_t>();
    f.sha256 = j["sha256"];
    f.signature = j["signature"];
    return f;
}

std::string ModuleVersionFile::signedText() const {
    // One field a line, so no field can borrow another's bytes.
    return "heartline-module-v1\n" + id + "\n" + version + "\n" + package + "\n" +
           std::to_string(size) + "\n" + sha256 + "\n";
}

std::string sha256Hex(std::string_view bytes) {
    initSodiumOnce();
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return toHex(digest, sizeof(digest));
}

UpdateKeyPair generateUpdateKey() {
    initSodiumOnce();
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    UpdateKeyPair pair{toHex(sk, sizeof(sk)), toHex(pk, sizeof(pk))};
    // Wipes the raw key from the stack; the caller's copy is the hex in the pair.
    sodium_memzero(sk, sizeof(sk));
    return pair;
}

std::optional<std::string> publicKeyOf(const std::string& secretHex) {
    initSodiumOnce();
    auto sk = fromHex(secretHex, crypto_sign_SECRETKEYBYTES);
    if (!sk) return std::nullopt;
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    // An Ed25519 secret key in libsodium's 64-byte form carries its public key in the second half,
    // so it is simply copied out.
    crypto_sign_ed25519_sk_to_pk(pk, sk->data());
    sodium_memzero(sk->data(), sk->size());
    return toHex(pk, sizeof(pk));
}

bool signVersionFile(ModuleVersionFile& file, const std::string& secretHex) {
    initSodiumOnce();
    auto sk = fromHex(secretHex, crypto_sign_SECRETKEYBYTES);
    if (!sk) return false;
    // signedText() leaves the signature out, so storing the new one below does not change what was
    // signed.
    const std::string text = file.signedText();
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(text.data()),
                         text.size(), sk->data());
    sodium_memzero(sk->data(), sk->size());
    file.signature = toHex(sig, sizeof(sig));
    return true;
}

bool versionFileSigned(const ModuleVersionFile& file, const std::string& publicHex) {
    initSodiumOnce();
    auto pk = fromHex(publicHex, crypto_sign_PUBLICKEYBYTES);
    auto sig = fromHex(file.signature, crypto_sign_BYTES);
    if (!pk || !sig) return false;
    const std::string text = file.signedText();
    return crypto_sign_verify_detached(sig->data(),
                                       reinterpret_cast<const unsigned char*>(text.data()),
                                       text.size(), pk->data()) == 0;
}

bool packageMatches(const ModuleVersionFile& file, std::string_view package) {
    // The cheap size test comes first, so a package of the wrong length is never hashed.
    return package.size() == file.size && sha256Hex(package) == file.sha256;
}

}  // namespace hl
