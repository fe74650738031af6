// What the launcher's process tests share: the stand-in service, a private installation, the
// files to publish and the registry values the launcher reads.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "launcher_process.h"
#include "tests/support/stand_in_service.h"

class LauncherServiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A file of the given bytes to publish; its Linux path.
    std::string Source(const std::string& name, const std::string& bytes);
    // A copy of the probe program to publish as a setup program; its Linux path.
    std::string SourceProbe(const std::string& name);
    // The FTP root's file (Wine path) for a path below it ("patch/1.0.2/x").
    std::string FtpFile(const std::string& path) const;

    StandInService service;
};


// The uninstall entry of the installer: its "LogFile" set to path, or the entry removed.
void SetUninstallLog(const char* path);
bool UninstallEntryExists();
