/*
 * Checks ReplaceFile against the real file system: what the target holds afterwards, what else
 * lies in its folder, and which message a failure gives. Successful and failed replacements both
 * run in a scratch folder whose full listing is compared, so a leftover temporary file fails the
 * test. Devices, a folder and a path with a missing parent cover the targets that are not existing
 * regular files.
 */
#include "platform/base/ReplaceFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "FileSizeLimit.h"
#include "TempDir.h"

namespace tiedown {
namespace {

namespace fs = std::filesystem;

// Sorted because directory_iterator promises no order, and the callers compare the whole list.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ReplaceFile, WritesANewFileAndReplacesAnOldOneKeepingItsPermissionsAndLinks) {
  test::TempDir dir;
  ASSERT_TRUE(ReplaceFile(dir / "new.json", "{}\n").Ok());
  EXPECT_EQ(test::ReadFile(dir / "new.json"), "{}\n");

  // The old text is longer than "short", so overwriting without truncating would leave a visible
  // tail.
  const fs::path old = dir.Write("old.json", "a much longer old text than the new one");
  fs::permissions(old, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(old, dir / "link.json");
  ASSERT_TRUE(ReplaceFile(dir / "link.json", "short").Ok());
  EXPECT_EQ(test::ReadFile(old), "short") << "nothing of the old text is left";
  EXPECT_TRUE(fs::is_symlink(dir / "link.json")) << "the link still names the file";
  // The mask keeps only the read, write and execute bits of owner, group and others.
  EXPECT_EQ(fs::status(old).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"link.json", "new.json", "old.json"})) << "no temporary file left";
}

// A disk that fills part-way through the new text: the old file stays whole and nothing else
// is left in the folder.
TEST(ReplaceFile, AWriteThatFailsPartWayLeavesTheOldFileAsItWas) {
  test::TempDir dir;
  const fs::path file = dir.Write("ad-consent.json", "{\"hasUserConsent\": true}\n");
  // Declared outside the block so that the size limit is lifted before the checks below read the
  // result and the folder.
  Result<void> replaced;
  {
    test::FileSizeLimit limit(64);
    // 4096 bytes against a limit of 64: the write can start but cannot finish.
    replaced = ReplaceFile(file, std::string(4096, 'x'));
  }
  ASSERT_FALSE(replaced.Ok());
  EXPECT_EQ(replaced.ErrorMessage(), file.string() + ": cannot be written (File too large)");
  EXPECT_EQ(test::ReadFile(file), "{\"hasUserConsent\": true}\n");
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"ad-consent.json"}));
}

TEST(ReplaceFile, WhatIsNotARegularFileIsWrittenInPlaceAndItsFailuresReported) {
  test::TempDir dir;
  struct Case {
    fs::path file;
    const char* error;  // null: written
  };
  const Case cases[] = {
      {"/dev/null", nullptr},
      {"/dev/full", "/dev/full: cannot be written (No space left on device)"},
      {dir / "missing" / "x.json", "missing/x.json: cannot be written (No such file or directory)"},
      {dir.Path(), "(Is a directory)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string());
    const auto written = ReplaceFile(c.file, "bytes");
    if (!c.error) {
      EXPECT_TRUE(written.Ok()) << written.ErrorMessage();
      continue;
    }
    ASSERT_FALSE(written.Ok());
    EXPECT_NE(written.ErrorMessage().find(c.error), std::string::npos) << written.ErrorMessage();
  }
  struct stat full {};
  // Asked after the failed write above: /dev/full must still be a character device.
  ASSERT_EQ(stat("/dev/full", &full), 0);
  EXPECT_TRUE(S_ISCHR(full.st_mode)) << "a device is never swapped for a file";
}

}  // namespace
}  // namespace tiedown
