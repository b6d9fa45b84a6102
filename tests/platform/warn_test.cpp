#include "platform/warn.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tgp {
namespace {

TEST(WarnTest, SaysEachMessageAsOneLineUnderTheProgramsName) {
    testing::internal::CaptureStderr();
    warn("the box myRate.json is damaged; it starts empty");
    warn(std::string("cannot use ") + "maths.sqlite");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "tables-gp: the box myRate.json is damaged; it starts empty\n"
              "tables-gp: cannot use maths.sqlite\n");
}

} // namespace
} // namespace tgp
