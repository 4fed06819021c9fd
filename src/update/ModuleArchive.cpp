/*
 * Packs a folder into a zip and installs such a zip as a module folder. An install unpacks into a
 * staging folder beside the target, checking each entry's path, type and size on the way, and
 * flushes files and folders to disk. Only then is staging swapped with the target, so a refused
 * package leaves the installed module untouched. After the swap the staging name holds the old
 * module, and the same final cleanup removes either one.
 */
#include "update/ModuleArchive.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <vector>

namespace hl {
namespace {

namespace fs = std::filesystem;

struct ZipCloser {
    // zip_discard closes the archive without writing anything back, which suits one opened only
    // for reading.
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// Also used on folders: fsync on a folder makes the names in it durable, which syncing the files
// alone does not promise.
bool syncPath(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Puts `staged` in place of `target`: an atomic exchange when the target exists, so there is no
// moment without a module; `staged` then holds the old one.
bool swapIntoPlace(const std::string& staged, const std::string& target) {
    std::error_code ec;
    // An exchange needs both paths to exist, so a first install is a plain rename.
    if (!fs::exists(target, ec)) return ::rename(staged.c_str(), target.c_str()) == 0;
#ifdef RENAME_EXCHANGE
    if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0)
        return true;
    // These two codes mean that the file system or kernel lacks the exchange, so the slower way is
    // tried. Any other error is a real failure, with both folders still where they were.
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // Without the exchange: move the old module aside first (an interrupted install then
    // leaves the module missing, and the game falls back to its packaged files).
    const std::string aside = staged + ".old";
    fs::remove_all(aside, ec);
    if (::rename(target.c_str(), aside.c_str()) != 0) return false;
    // If the new module cannot move in, the old one is put back under its own name.
    if (::rename(staged.c_str(), target.c_str()) != 0) {
        (void)::rename(aside.c_str(), target.c_str());
        return false;
    }
    // Gives the old module the staged name, the same end state as the exchange, so the caller's
    // cleanup removes it.
    return ::rename(aside.c_str(), staged.c_str()) == 0;
}

bool writeEntry(zip_t* archive, zip_uint64_t index, zip_uint64_t size, const std::string& path) {
    std::unique_ptr<zip_file_t, ZipFileCloser> in(zip_fopen_index(archive, index, 0));
    if (!in) return false;
    // O_EXCL makes a second entry with the same name fail instead of overwriting the first, and
    // O_NOFOLLOW refuses a link at that path.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    char buffer[64 * 1024];
    zip_uint64_t written = 0;
    bool ok = true;
    for (;;) {
        zip_int64_t n = zip_fread(in.get(), buffer, sizeof(buffer));
        if (n < 0) ok = false;
        if (n <= 0) break;
        // Counted before the write, so no more than the stated size reaches the disk: with a size
        // of 100, a first read of 150 bytes is refused unwritten.
        written += static_cast<zip_uint64_t>(n);
        // An entry longer than its directory says is refused, not trusted.
        if (written > size || ::write(fd, buffer, static_cast<std::size_t>(n)) != n) {
            ok = false;
            break;
        }
    }
    // An entry shorter than stated fails as well. An empty one passes with 0 == 0 and leaves an
    // empty file.
    ok = ok && written == size && ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Whether the entry is a plain file or folder (not a link, device, pipe or socket).
bool plainEntry(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) != 0) return false;
    if (opsys != ZIP_OPSYS_UNIX) return true;
    // The upper 16 bits hold the Unix mode. For 0xA1FF0000 they are octal 120777, whose type bits
    // 120000 mean a symbolic link, so the entry is refused. Type 0 means none was recorded.
    const mode_t type = (attributes >> 16) & S_IFMT;
    return type == 0 || type == S_IFREG || type == S_IFDIR;
}

InstallResult unpack(zip_t* archive, const std::string& staging, const InstallLimits& limits,
                     const std::function<void(std::size_t)>& afterEntry) {
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0 || static_cast<std::uint64_t>(count) > limits.maxEntries)
        return InstallResult::BadArchive;
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE)) {
            return InstallResult::BadArchive;
        }
        std::string name = st.name;
        const bool folder = !name.empty() && name.back() == '/';
        // The slash is dropped because pathStaysInside() refuses the empty component after it. An
        // entry named just "/" becomes empty and is refused.
        if (folder) name.pop_back();
        if (!pathStaysInside(name) || !plainEntry(archive, index)) return InstallResult::BadArchive;
        total += st.size;
        // The sum uses stated sizes and is checked before the entry is written: under a 512 MiB
        // limit, the second of two 300 MiB entries is refused.
        if (total > limits.maxUnpackedBytes) return InstallResult::BadArchive;
        const fs::path out = fs::path(staging) / name;
        std::error_code ec;
        // Parents are created for files too, since buildModulePackage() writes no entries for
        // folders.
        fs::create_directories(folder ? out : out.parent_path(), ec);
        if (ec) return InstallResult::BadArchive;  // a file and a folder of the same name
        // A full disk or exhausted quota is reported as CannotCreate, because the package itself
        // is not at fault.
        if (!folder && !writeEntry(archive, index, st.size, out.string()))
            return errno == ENOSPC || errno == EDQUOT ? InstallResult::CannotCreate
                                                      : InstallResult::BadArchive;
        if (afterEntry) afterEntry(static_cast<std::size_t>(i));
    }
    return InstallResult::Installed;
}

}  // namespace

bool pathStaysInside(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    // The <= lets a trailing slash be seen: for "a/" the second round starts at 2, equal to the
    // size, and finds an empty part. For "a/b" start ends at 4, past the size of 3.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

bool buildModulePackage(const std::string& folder, const std::string& zipPath, std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        error = "not a folder: " + folder;
        return false;
    }
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // symlink_status does not follow links, so a link is seen as one and refused below, even
        // if it points to a plain file.
        const auto status = it->symlink_status(ec);
        // Folders get no entry of their own, so an empty folder is not carried into the package.
        if (fs::is_directory(status)) continue;
        if (!fs::is_regular_file(status)) {
            error = "not a plain file: " + it->path().string();
            return false;
        }
        files.push_back(it->path());
    }
    if (ec) {
        error = "cannot read " + folder + ": " + ec.message();
        return false;
    }
    // Directory iteration has no fixed order; sorting gives the same files the same entry order
    // each time.
    std::sort(files.begin(), files.end());
    fs::remove(zipPath, ec);
    int code = 0;
    zip_t* archive = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        error = "cannot create " + zipPath;
        return false;
    }
    for (const auto& file : files) {
        const std::string name = fs::relative(file, folder).generic_string();
        // libzip reads the file only in zip_close(), so the files must stay in place until then.
        zip_source_t* source = zip_source_file(archive, file.c_str(), 0, -1);
        zip_int64_t index =
            source ? zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // zip_file_add takes over the source only on success; after a failure it is still ours
            // to free.
            if (source) zip_source_free(source);
            error = "cannot add " + name;
            zip_discard(archive);
            return false;
        }
        // Each entry is recorded as a regular file with mode 0644, whatever the mode on disk, and
        // plainEntry() accepts that type.
        zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0,
                                         ZIP_OPSYS_UNIX, (S_IFREG | 0644u) << 16);
    }
    // The package is actually written here. On failure the archive stays open, so its error text
    // can be read before it is discarded.
    if (zip_close(archive) != 0) {
        error = std::string("cannot write ") + zipPath + ": " + zip_strerror(archive);
        zip_discard(archive);
        return false;
    }
    return true;
}

InstallResult installModulePackage(std::string_view package, const std::string& moduleFolder,
                                   const InstallLimits& limits,
                                   const std::function<void(std::size_t)>& afterEntry) {
    const fs::path folder = fs::path(moduleFolder).lexically_normal();
    // "download/x" and "download/x/" must give the same module name, "x", and so the same staging
    // folder, "download/.staging-x".
    const fs::path name =
        folder.has_filename() ? folder.filename() : folder.parent_path().filename();
    if (name.empty()) return InstallResult::CannotCreate;
    const std::string target = (folder.has_filename() ? folder : folder.parent_path()).string();
    // The temporary folder sits beside the module, so the final rename stays on one file system.
    const std::string staging =
        (fs::path(target).parent_path() / (".staging-" + name.string())).string();
    std::error_code ec;
    // What an interrupted install left: a half-written folder, or the module it replaced.
    fs::remove_all(staging, ec);
    // The suffix must match the one swapIntoPlace() uses for the module it moves aside.
    fs::remove_all(staging + ".old", ec);
    fs::create_directories(fs::path(target).parent_path(), ec);
    // create_directory returns false for a folder that already exists, so leftovers that could not
    // be removed stop the install instead of mixing with the new files.
    if (ec || !fs::create_directory(staging, ec) || ec) return InstallResult::CannotCreate;

    zip_error_t zerr;
    zip_error_init(&zerr);
    // The buffer is neither copied nor freed by libzip, so `package` has to stay valid while the
    // archive is open.
    zip_source_t* source = zip_source_buffer_create(package.data(), package.size(), 0, &zerr);
    std::unique_ptr<zip_t, ZipCloser> archive(
        source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zerr) : nullptr);
    // An opened archive owns its source; if opening failed, the source must be freed here.
    if (source && !archive) zip_source_free(source);
    zip_error_fini(&zerr);
    InstallResult result =
        archive ? unpack(archive.get(), staging, limits, afterEntry) : InstallResult::BadArchive;
    if (result == InstallResult::Installed) {
        // writeEntry() synced the file contents; the folders are synced here, before the swap, so
        // that a crash cannot leave the target name on a folder with missing entries.
        for (auto it = fs::recursive_directory_iterator(staging, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_directory(ec)) syncPath(it->path().string());
        }
        syncPath(staging);
        if (!swapIntoPlace(staging, target)) result = InstallResult::CannotCreate;
        // Makes the rename itself durable, since it is a change to the parent folder.
        syncPath(fs::path(target).parent_path().string());
    }
    fs::remove_all(staging, ec);  // the refused package, or the module replaced
    return result;
}

}  // namespace hl
