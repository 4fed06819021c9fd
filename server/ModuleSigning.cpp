/*
 * Carries out two commands: one creates an update key pair, the other publishes a folder as a
 * signed module version. signCommand checks its flags and the key before it writes anything. It
 * then writes the package, the version file that describes it, the channel lists and last a
 * default config, so a list names the new version only once its files are in place. Errors go
 * through fail, whose result is the command's exit code.
 */
#include "server/ModuleSigning.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "server/UpdateService.h"
#include "update/ModuleArchive.h"
#include "update/ModuleSignature.h"

namespace hl::server {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

int fail(const std::string& text) {
    std::fprintf(stderr, "[Server:sign]: %s\n", text.c_str());
    return 2;
}

// A missing flag and an empty one look the same to the callers, which test for empty text.
std::string flag(const std::map<std::string, std::string>& flags, const char* name) {
    auto it = flags.find(name);
    return it == flags.end() ? "" : it->second;
}

// A file that cannot be opened reads as empty text; signCommand relies on this for a channel list
// that does not exist yet.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes `text` to `path` through a temporary file and a rename: readers see the old file or
// the new one, never half of one.
bool writeAtomically(const std::string& path, const std::string& text) {
    // The temporary file lies beside its target, because a rename replaces a file in one step only
    // within one file system.
    const std::string temporary = path + ".tmp";
    {
        // The inner block closes the stream before the rename, and the flush reports a failed
        // write while the old file is still untouched.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) return false;
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    return !ec;
}

bool plainVersion(const std::string& v) {
    int dots = 0;
    for (char c : v) {
        if (c == '.')
            ++dots;
        else if (c < '0' || c > '9')
            return false;
    }
    // "1.2.3" passes; "1.2", "1..2" and ".1.2" do not. The count of dots must come first: empty
    // text has none, so front() and back() are not reached for it.
    return dots == 2 && v.front() != '.' && v.back() != '.' && v.find("..") == std::string::npos;
}

std::vector<std::string> channelsOf(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');)
        out.push_back(part);
    // Without a channel flag the list holds one empty name, so signCommand still updates one
    // channel file. "A,B" gives two names.
    if (out.empty()) out.push_back("");
    return out;
}

}  // namespace

int keygenCommand(const std::map<std::string, std::string>& flags) {
    const std::string path = flag(flags, "--key");
    if (path.empty()) return fail("keygen needs --key FILE");
    UpdateKeyPair pair = generateUpdateKey();
    // O_EXCL joins the test for an existing file and the creation in one step, and the mode
    // applies from creation, so the secret is at no moment readable by others.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return fail("cannot create " + path + " (it must not exist yet)");
    const std::string text = pair.secretHex + "\n";
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    if (!ok) return fail("cannot write " + path);
    // The public half is printed only after the secret half has been written in full.
    std::printf("%s\n", pair.publicHex.c_str());
    return 0;
}

int signCommand(const std::map<std::string, std::string>& flags) {
    const std::string keyFile = flag(flags, "--key");
    const std::string from = flag(flags, "--from");
    const std::string updates = flag(flags, "--updates");
    const std::string id = flag(flags, "--id");
    const std::string version = flag(flags, "--version");
    const std::string localPath = flag(flags, "--local-path");
    if (keyFile.empty() || from.empty() || updates.empty())
        return fail("sign needs --key, --from and --updates");
    // The id becomes part of file names below, so it is checked before a path is built from it.
    if (!UpdateService::safeName(id)) return fail("--id must be letters, digits, _ - or .");
    if (!plainVersion(version)) return fail("--version must be three numbers: X.Y.Z");
    if (!pathStaysInside(localPath)) return fail("--local-path must be a relative folder path");
    auto channels = channelsOf(flag(flags, "--channel"));
    for (const auto& channel : channels)
        if (!channel.empty() && !UpdateService::safeName(channel))
            return fail("bad channel " + channel);
    std::string secret = readAll(keyFile);
    // keygenCommand ends the key file with a newline, which is not part of the key.
    while (!secret.empty() && (secret.back() == '\n' || secret.back() == ' '))
        secret.pop_back();
    if (!publicKeyOf(secret)) return fail("not an update key: " + keyFile);

    std::error_code ec;
    for (const char* sub : {"packages", "versions", "channels"})
        fs::create_directories(fs::path(updates) / sub, ec);
    if (ec) return fail("cannot create the folders of " + updates);
    const std::string base = id + "-" + version;
    const std::string zipPath = updates + "/packages/" + base + ".zip";
    std::string error;
    if (!buildModulePackage(from, zipPath + ".tmp", error)) return fail(error);
    fs::rename(zipPath + ".tmp", zipPath, ec);
    if (ec) return fail("cannot write " + zipPath);
    // Read back from its final place, so that the version file describes the bytes as published.
    const std::string package = readAll(zipPath);

    ModuleVersionFile file =
        ModuleVersionFile::describing(id, version, "packages/" + base + ".zip", package);
    if (!signVersionFile(file, secret)) return fail("cannot sign with " + keyFile);
    if (!writeAtomically(updates + "/versions/" + base + ".json", file.toJson().dump(2) + "\n"))
        return fail("cannot write the version file");

    for (const auto& channel : channels) {
        const std::string listPath = updates + "/" + UpdateService::channelFile(channel);
        // A list that is missing or is not a JSON array starts empty.
        json list = json::parse(readAll(listPath), nullptr, false);
        if (!list.is_array()) list = json::array();
        json entry{{"id", id},
                   {"version", version},
                   {"server_path", file.package},
                   {"local_path", localPath}};
        bool replaced = false;
        for (auto& module : list) {
            // value() throws on anything but an object, hence the order of the tests. A match is
            // replaced in its place: signing 1.0.1 after 1.0.0 leaves one entry for the id, not
            // two.
            if (module.is_object() && module.value("id", json()) == json(id)) {
                module = entry;
                replaced = true;
            }
        }
        if (!replaced) list.push_back(entry);
        if (!writeAtomically(listPath, list.dump(2) + "\n"))
            return fail("cannot write " + listPath);
    }
    // Written only when absent, so settings already in the folder survive later signings.
    const std::string configPath = updates + "/config.json";
    if (!fs::exists(configPath, ec) &&
        !writeAtomically(configPath, json{{"check", true}, {"big_version", 1}}.dump(2) + "\n"))
        return fail("cannot write " + configPath);
    std::printf("%s\n", file.toJson().dump().c_str());
    return 0;
}

}  // namespace hl::server
