// A fresh PC in a temporary folder for tests that run tvpc as a user does; what a test left
// running there is closed and waited for before the folder goes.
#pragma once

#include "testing/tool_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

class PcToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "pc-tool-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        dir_ = pattern;
        ASSERT_EQ(tvpc({"init", "PC"}).exitCode, 0);
    }
    void TearDown() override {
        for (const char* window : {"GLENTA", "NOTEPAD"}) tvpc({"close", "PC", window, "--timeout", "0"});
        tvpc({"wait", "PC", "--timeout", "20"});
        std::filesystem::remove_all(dir_);
    }
    tools::testing::ToolRun tvpc(const std::vector<std::string>& arguments) {
        return tools::testing::runTool(std::filesystem::path(KIT_BINARY_DIR) / "tools/tvpc/tvpc", arguments, dir_);
    }
    std::filesystem::path dir_;
};
