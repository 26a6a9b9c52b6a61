#include "core/MessageParameters.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tiedown {
namespace {

// Stand-ins for the interface's window and element kinds, which the bus carries without
// knowing them (the interface stands on the core, not under it).
enum class WindowType : std::int32_t { None = 0, MainMenu = 20, Settings = 50 };
enum class UIElementType : std::int32_t { None = 0, StartRideButton = 10 };

TEST(MessageParametersTest, GetCountsOnlyValuesOfTheWantedType) {
  MessageParameters mixed{UIElementType::StartRideButton, false};
  EXPECT_FALSE(Get<bool>(mixed, 0));
  EXPECT_FALSE(Get<bool>(mixed, 1)) << "past the end reads as the default";
  EXPECT_EQ(Get<UIElementType>(mixed, 0), UIElementType::StartRideButton);
  EXPECT_EQ(Get<WindowType>(mixed, 0), WindowType::None) << "another enumeration never matches";

  MessageParameters settings{WindowType::Settings, true};
  EXPECT_EQ(Get<WindowType>(settings, 0), WindowType::Settings);
  EXPECT_TRUE(Get<bool>(settings, 0));
}

TEST(MessageParametersTest, EmptyEntriesAndForeignTypesTakeNoIndex) {
  MessageParameters p;
  p.AddEmpty();
  p.Add(std::int32_t{20});  // the number of MainMenu, yet not a WindowType
  p.Add(true);
  p.AddEmpty();
  p.Add(false);
  EXPECT_TRUE(Get<bool>(p, 0));
  EXPECT_FALSE(Get<bool>(p, 1));
  EXPECT_EQ(Get<WindowType>(p, 0), WindowType::None);
  EXPECT_EQ(Get<std::int32_t>(p, 0), 20);
  EXPECT_FALSE(Get<bool>(MessageParameters::Empty(), 0));
  EXPECT_EQ(&MessageParameters::Empty(), &MessageParameters::Empty());
}

}  // namespace
}  // namespace tiedown
