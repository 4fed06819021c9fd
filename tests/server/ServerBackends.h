#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/PostgresInstance.h"

namespace hl::test {

// The two storage backends every server test runs on. For PostgreSQL a real server is started
// per test; where that cannot be done the test is skipped with the reason.
class ServerBackendTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/hl-server-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        if (postgres()) {
            pg_ = std::make_unique<PostgresInstance>();
            if (!pg_->started()) GTEST_SKIP() << "PostgreSQL tests skipped: " << pg_->skipReason();
        }
    }
    void TearDown() override {
        pg_.reset();
        std::filesystem::remove_all(dir_);
    }

    [[nodiscard]] bool postgres() const { return GetParam() == "postgres"; }
    // The server's store options: {"--data", DIR} or {"--postgres", CONNINFO}.
    [[nodiscard]] std::vector<std::string> storeArgs() const {
        if (postgres()) return {"--postgres", pg_->conninfo()};
        return {"--data", dir_};
    }
    [[nodiscard]] std::string conninfo() const { return pg_->conninfo(); }
    [[nodiscard]] const std::string& dir() const { return dir_; }

  private:
    std::string dir_;
    std::unique_ptr<PostgresInstance> pg_;
};

inline std::string backendName(const ::testing::TestParamInfo<std::string>& info) {
    return info.param;
}

}  // namespace hl::test
