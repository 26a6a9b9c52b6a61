#include "platform/log/StderrCapture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

namespace tiedown {
namespace {

void WriteToDescriptor(const std::string& text) {
  ASSERT_EQ(::write(STDERR_FILENO, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

// Libraries write through the C stream, the C++ one or the descriptor itself: all are taken,
// as whole lines; an inner capture hands the stream back to the outer one when it finishes.
TEST(StderrCapture, TakesEveryWriterAndNests) {
  StderrCapture outer;
  std::fprintf(stderr, "from C\n\n");
  {
    StderrCapture inner;
    std::cerr << "from C++" << std::endl;
    WriteToDescriptor("from the descriptor\nwithout an end");
    EXPECT_EQ(inner.Finish(), (std::vector<std::string>{"from C++", "from the descriptor", "without an end"}));
    EXPECT_TRUE(inner.Finish().empty()) << "a second finish takes nothing";
  }
  std::fprintf(stderr, "after the inner one\n");
  EXPECT_EQ(outer.Finish(), (std::vector<std::string>{"from C", "after the inner one"}));
}

}  // namespace
}  // namespace tiedown
