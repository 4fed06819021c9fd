#pragma once

#include <memory>
#include <optional>
#include <string>

namespace hl {

class ContentTables;
class FileUtils;

// Why the game cannot start on these resources, naming the folder or file; nullopt when they
// are usable. Checked: the resource folder (it must exist and be named "res": "res/..." paths
// resolve against its parent), the content tables read through `files`' search paths, and a
// CJK font on the machine. A broken game is never played instead. The tables it read go to
// `tables` when given (the game starts on them rather than reading them again).
[[nodiscard]] std::optional<std::string> resourceProblem(
    const FileUtils& files, const std::string& resDir,
    std::shared_ptr<const ContentTables>* tables = nullptr);

}  // namespace hl
