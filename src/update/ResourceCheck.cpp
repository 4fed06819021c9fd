/*
 * Runs the start-up checks from cheapest to broadest, namely folder, content tables and font, and
 * returns the text of the first problem found.
 */
#include "update/ResourceCheck.h"

#include <filesystem>

#include "app/items/ContentTables.h"
#include "platform/font/Font.h"
#include "platform/fs/FileUtils.h"

namespace hl {

std::optional<std::string> resourceProblem(const FileUtils& files, const std::string& resDir,
                                           std::shared_ptr<const ContentTables>* read) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path res = fs::absolute(resDir, ec).lexically_normal();
    if (!fs::is_directory(res, ec)) return "资源目录不存在: " + resDir;
    // A path with a trailing slash has an empty last component: for "/game/res/" the parent path
    // is "/game/res", whose filename is "res".
    const fs::path name = res.has_filename() ? res.filename() : res.parent_path().filename();
    if (name != "res") return "资源目录必须是名为 res 的文件夹: " + resDir;
    auto tables = ContentTables::load(files);
    if (!tables->unusableFiles().empty()) {
        std::string list;
        for (const auto& file : tables->unusableFiles())
            list += (list.empty() ? "" : ", ") + file;
        return "游戏内容文件不可用: " + list;
    }
    if (findSystemFonts().empty()) {
        return "找不到中文字体 (fontconfig: sans:lang=zh-cn); 请安装 fonts-noto-cjk";
    }
    // Handed over only when every check has passed; on a problem the caller's pointer is left
    // untouched.
    if (read) *read = std::move(tables);
    return std::nullopt;
}

}  // namespace hl
