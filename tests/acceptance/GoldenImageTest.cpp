// Every tests/goldens/NAME.script.json, run by the real executable with a fixed seed and frame
// time, must draw NAME.png as stored there, within a tolerance for the small differences of
// rasterisers and their versions. On a mismatch the image drawn and a diff (differing pixels
// in magenta over a faded copy) are kept in the build folder; `make goldens` rewrites the
// stored images after a deliberate change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "TempDir.h"
#include "platform/gl/PngImage.h"

namespace tiedown {
namespace {

namespace fs = std::filesystem;

const fs::path kGoldens = fs::path(TIEDOWN_SOURCE_DIR) / "tests" / "goldens";
const fs::path kResults = fs::path(TIEDOWN_TEST_OUTPUT_DIR) / "goldens";
// A pixel differs when one channel is this far off; an image when more than this share of its
// pixels differ. Edges that land one sample over are expected across Mesa versions, a moved
// object or a lost shadow is not.
constexpr int kChannelTolerance = 24;
constexpr double kDifferingShare = 0.002;

std::vector<std::string> GoldenNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kGoldens)) {
    const std::string file = entry.path().filename().string();
    const std::string suffix = ".script.json";
    if (file.size() > suffix.size() && file.ends_with(suffix)) names.push_back(file.substr(0, file.size() - suffix.size()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

struct Comparison {
  std::size_t differing = 0;
  PngImage diff;
};

Comparison Compare(const PngImage& actual, const PngImage& expected) {
  Comparison c;
  c.diff = actual;
  for (std::size_t i = 0; i < actual.rgba.size(); i += 4) {
    int worst = 0;
    for (std::size_t k = 0; k < 3; ++k) worst = std::max(worst, std::abs(actual.rgba[i + k] - expected.rgba[i + k]));
    const bool differs = worst > kChannelTolerance;
    c.differing += differs ? 1 : 0;
    for (std::size_t k = 0; k < 3; ++k)
      c.diff.rgba[i + k] = differs ? (k == 1 ? 0 : 255) : static_cast<std::uint8_t>(128 + actual.rgba[i + k] / 4);
  }
  return c;
}

class GoldenImageTest : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenImageTest, DrawsTheStoredImage) {
  const std::string name = GetParam();
  const fs::path script = kGoldens / (name + ".script.json");
  const auto settings = nlohmann::json::parse(test::ReadFile(script));
  fs::create_directories(kResults);
  test::TempDir data;
  // LeakSanitizer's stop-the-world at exit can crash among Mesa's rasteriser threads (seen once
  // in a clean CI run); memory errors are still caught, only the exit-time leak scan is off.
  std::string environment = "ASAN_OPTIONS=detect_leaks=0";
  // Screens with ads need the SDK started: a made-up key of the right shape, never a real one.
  if (settings.value("$adSdk", false)) environment += " TIEDOWN_AD_SDK_KEY=" + std::string(86, 'k');
  std::string command = "cd '" + kResults.string() + "' && " + environment + " '" + TIEDOWN_BINARY +
                        "' --headless --seed 1 --data-dir '" + data.Path().string() + "' --script '" + script.string() +
                        "'";
  if (settings.contains("$scene"))
    command += " --scene '" + (kGoldens / settings["$scene"].get<std::string>()).string() + "'";
  if (settings.contains("$size")) command += " --screenshot-size " + settings["$size"].get<std::string>();
  if (settings.contains("$adSettings"))
    for (const auto& setting : settings["$adSettings"]) command += " --ad-setting '" + setting.get<std::string>() + "'";
  command += " >'" + (data.Path() / "log").string() + "' 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << "\n" << test::ReadFile(data.Path() / "log");

  const fs::path drawn = kResults / (name + ".png");
  auto actual = PngImage::Load(drawn);
  ASSERT_TRUE(actual.Ok()) << actual.ErrorMessage();
  auto expected = PngImage::Load(kGoldens / (name + ".png"));
  ASSERT_TRUE(expected.Ok()) << expected.ErrorMessage() << "; make goldens draws it";
  ASSERT_EQ(actual.Value().width, expected.Value().width);
  ASSERT_EQ(actual.Value().height, expected.Value().height);
  const Comparison c = Compare(actual.Value(), expected.Value());
  const double share = static_cast<double>(c.differing) / static_cast<double>(actual.Value().rgba.size() / 4);
  if (share > kDifferingShare) {
    const fs::path diffFile = kResults / (name + ".diff.png");
    ASSERT_TRUE(c.diff.Save(diffFile).Ok());
    ADD_FAILURE() << name << ": " << c.differing << " pixels (" << share * 100 << "%) differ from the golden image; "
                  << "drawn: " << drawn.string() << ", differences: " << diffFile.string()
                  << "; if the change is meant, `make goldens` rewrites the golden images";
  }
}

INSTANTIATE_TEST_SUITE_P(Goldens, GoldenImageTest, ::testing::ValuesIn(GoldenNames()),
                         [](const ::testing::TestParamInfo<std::string>& golden) { return golden.param; });

// The tolerance lets rasteriser noise through and catches what a player would see.
TEST(GoldenCompareTest, ToleratesNoiseAndCatchesAMovedObject) {
  PngImage base{100, 100, std::vector<std::uint8_t>(100 * 100 * 4, 200)};
  PngImage noisy = base;
  for (std::size_t i = 0; i < noisy.rgba.size(); i += 12) noisy.rgba[i] = static_cast<std::uint8_t>(200 + kChannelTolerance);
  EXPECT_EQ(Compare(noisy, base).differing, 0u);
  PngImage moved = base;
  for (int y = 40; y < 50; ++y)
    for (int x = 40; x < 50; ++x) moved.rgba[static_cast<std::size_t>(y * 100 + x) * 4 + 2] = 20;
  const Comparison c = Compare(moved, base);
  EXPECT_EQ(c.differing, 100u);
  EXPECT_GT(static_cast<double>(c.differing) / (100 * 100), kDifferingShare);
  EXPECT_EQ(c.diff.rgba[static_cast<std::size_t>(45 * 100 + 45) * 4 + 1], 0) << "a differing pixel shows in magenta";
}

}  // namespace
}  // namespace tiedown
