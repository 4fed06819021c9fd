/*
 * Gives a running test a folder of its own on disk, wiped before use and deleted when the object
 * goes out of scope.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace hl::test {

// A fresh folder per test, removed afterwards.
class TempDir {
  public:
    TempDir() {
        // There is a current test only while one runs, so build this inside a test, and one at a
        // time.
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("hl-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                 std::to_string(::getpid()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    [[nodiscard]] std::string str() const { return path_.string() + "/"; }
    [[nodiscard]] std::string file(const std::string& name) const { return str() + name; }

  private:
    std::filesystem::path path_;
};

}  // namespace hl::test
