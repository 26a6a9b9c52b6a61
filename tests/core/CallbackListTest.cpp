/*
 * Checks that a callback list calls its entries in the order they were added, that a listener's
 * address is the key for removal, and what a removal does to a raise in progress.
 */
#include "core/CallbackList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tiedown {
namespace {

TEST(CallbackListTest, RemovalTakesTheMostRecentRegistrationOfThatListener) {
  OnIntVariableChangeDelegate list;
  std::vector<std::string> heard;
  int a = 0, b = 0;  // listener identities
  list.Add(&a, [&](int v) { heard.push_back("a1:" + std::to_string(v)); });
  list.Add(&b, [&](int v) { heard.push_back("b:" + std::to_string(v)); });
  list.Add(&a, [&](int v) { heard.push_back("a2:" + std::to_string(v)); });
  list.Remove(&a);
  list.Remove(&heard);  // never added: nothing happens
  list.Raise(5);
  EXPECT_EQ(heard, (std::vector<std::string>{"a1:5", "b:5"}));
}

TEST(CallbackListTest, ListenerMayRemoveItselfWhileRaised) {
  OnEmptyDelegate list;
  int calls = 0;
  int self = 0, other = 0;
  list.Add(&self, [&] {
    ++calls;
    list.Remove(&self);
  });
  // During the first raise, self removes index 0 and this entry moves there from index 1, where
  // the walk goes next: one call. The second raise finds this entry alone: two.
  list.Add(&other, [&] { ++calls; });
  list.Raise();
  list.Raise();
  EXPECT_EQ(calls, 2) << "the first raise reaches only the first listener: the second moved up past the walk";
  OnChangeState empty;
  empty.Raise(true);  // nothing to call
}

}  // namespace
}  // namespace tiedown
