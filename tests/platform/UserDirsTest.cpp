#include "platform/fs/UserDirs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace hl {
namespace {

// Sets (or, with nullopt, unsets) a variable for one test and puts it back after.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        set(value);
    }
    ~ScopedEnv() { set(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    void set(const std::optional<std::string>& value) {
        if (value) {
            setenv(name_, value->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    const char* name_;
    std::optional<std::string> old_;
};

TEST(UserDirs, TheXdgVariableWinsElseTheFolderUnderHome) {
    struct Case {
        std::optional<std::string> xdg, home;
        std::string dir;
    };
    const Case cases[] = {
        {"/xdg/cache", "/home/p", "/xdg/cache"},      // the variable wins
        {std::nullopt, "/home/p", "/home/p/.cache"},  // else the folder under home
        {"", "/home/p", "/home/p/.cache"},            // set but empty: as if not set
        {std::nullopt, std::nullopt, ""},             // neither: no folder
        {"", "", ""},
    };
    for (const auto& c : cases) {
        ScopedEnv xdg("XDG_CACHE_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(userDir("XDG_CACHE_HOME", ".cache"), c.dir)
            << "XDG_CACHE_HOME=" << c.xdg.value_or("(unset)")
            << " HOME=" << c.home.value_or("(unset)");
    }
}

}  // namespace
}  // namespace hl
