/*
 * Checks that a screenshot request is only noted when made, carried out once when the frame ends,
 * and reported as a warning when drawing or writing fails. The fixture replaces the real drawing
 * with a function that records the scale and returns a plain image, and a capturing sink holds the
 * log for inspection. Each test makes a request, ends the frame, then looks at the drawn scales,
 * the warnings and the files in a temporary folder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileSizeLimit.h"
#include "ScreenCapturer.h"
#include "TempDir.h"
#include "platform/log/CapturingLogSink.h"
#include "platform/log/Log.h"

namespace tiedown {
namespace {

// A capturer whose drawing is a 3 x 2 image times the scale, or fails when told to.
struct CapturerFixture {
  test::TempDir dir;
  Log log;
  CapturingLogSink sink;
  std::vector<int> drawn;
  bool failDrawing = false;
  // The image has four bytes a pixel: at scale 2 it is 6 x 4, which is 24 pixels and 24 * 2 * 2 =
  // 96 bytes.
  ScreenCapturer capturer{log, [this](int scale) -> Result<PngImage> {
                            drawn.push_back(scale);
                            if (failDrawing) return Error{"no offscreen GL"};
                            return PngImage{3 * scale, 2 * scale, std::vector<std::uint8_t>(24u * scale * scale, 255)};
                          }};
  CapturerFixture() { log.AddSink(sink); }
  // The log outlives the sink, which is declared after it and so destroyed first; the sink is
  // detached before that happens.
  ~CapturerFixture() { log.RemoveSink(sink); }
};

TEST(ScreenCapturerTest, DrawsAfterTheFrameAtTheScaleAndWritesOneFileAFrame) {
  CapturerFixture f;
  f.capturer.CaptureScreen(f.dir / "a.png", 2);
  // The first request of a frame stands and the second is turned down at once, so only scale 2 is
  // drawn below.
  f.capturer.CaptureScreen(f.dir / "b.png", 1);
  EXPECT_TRUE(f.drawn.empty()) << "nothing is drawn before the frame ends";
  EXPECT_TRUE(f.sink.Contains(LogLevel::Warning, "b.png: one screenshot a frame"));
  f.capturer.FrameEnded();
  EXPECT_EQ(f.drawn, std::vector<int>{2});
  auto image = PngImage::Load(f.dir / "a.png");
  ASSERT_TRUE(image.Ok()) << image.ErrorMessage();
  EXPECT_EQ(image.Value().width, 6);
  EXPECT_EQ(image.Value().height, 4);
  EXPECT_FALSE(std::filesystem::exists(f.dir / "b.png"));
  f.capturer.FrameEnded();
  EXPECT_EQ(f.drawn.size(), 1u) << "a request is carried out once";
}

TEST(ScreenCapturerTest, AFailedDrawingOrWriteIsAWarningNamingTheFile) {
  CapturerFixture f;
  f.failDrawing = true;
  f.capturer.CaptureScreen(f.dir / "a.png", 1);
  f.capturer.FrameEnded();
  // Drawing works again, so the second warning has to come from the write: the folder "missing" is
  // not created.
  f.failDrawing = false;
  f.capturer.CaptureScreen(f.dir / "missing" / "b.png", 1);
  f.capturer.FrameEnded();
  const auto warnings = f.sink.Texts(LogLevel::Warning);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("a.png: no offscreen GL"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[1].find("b.png"), std::string::npos) << warnings[1];
}

// A disk that is full from the start or fills part-way: a warning naming the file and the
// cause, and no file left behind, neither empty nor cut short.
TEST(ScreenCapturerTest, AFullDiskIsAWarningAndLeavesNoFile) {
  CapturerFixture f;
  f.capturer.CaptureScreen("/dev/full", 1);
  f.capturer.FrameEnded();
  {
    // Sixteen bytes are less than a PNG's signature and header chunk take (8 + 25 = 33), so the
    // write has to stop part-way at any image size.
    test::FileSizeLimit limit(16);
    f.capturer.CaptureScreen(f.dir / "shot.png", 4);
    f.capturer.FrameEnded();
  }
  const auto warnings = f.sink.Texts(LogLevel::Warning);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("/dev/full: cannot be written (No space left on device)"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[1].find((f.dir / "shot.png").string() + ": cannot be written (File too large)"), std::string::npos) << warnings[1];
  // Looking at the whole folder also catches a leftover under another name, such as a temporary
  // file.
  EXPECT_TRUE(std::filesystem::is_empty(f.dir.Path()));
}

}  // namespace
}  // namespace tiedown
