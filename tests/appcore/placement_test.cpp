// Where the window goes with a stored rectangle, on the screens there are now.
#include "app/formstorage.h"

#include <gtest/gtest.h>

namespace {

struct PlacementCase {
    const char* name;
    qint64 left, top, right, bottom;
    QRect expected;
};

class Placement : public ::testing::TestWithParam<PlacementCase> {};

// Two screens side by side, the right one smaller, both with a taskbar.
const QList<QRect> kScreens = {QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 984)};

TEST_P(Placement, OnAScreenEvenAfterOneIsGone) {
    const PlacementCase& c = GetParam();
    EXPECT_EQ(vx::PlaceOnScreens(c.left, c.top, c.right, c.bottom, kScreens), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rectangles, Placement,
    ::testing::Values(
        PlacementCase{"OnTheFirstScreen", 30, 40, 930, 700, QRect(30, 40, 900, 660)},
        PlacementCase{"OnTheSecondScreen", 2000, 100, 2792, 666, QRect(2000, 100, 792, 566)},
        PlacementCase{"HalfOffTheEdgeStays", -400, 100, 392, 666, QRect(-400, 100, 792, 566)},
        // A third monitor unplugged: onto the nearest screen, inside it.
        PlacementCase{"BeyondTheRightScreen", 5000, 5000, 5792, 5566, QRect(2408, 418, 792, 566)},
        PlacementCase{"AboveTheFirstScreen", 100, -3000, 892, -2434, QRect(100, 0, 792, 566)},
        PlacementCase{"LargerThanTheScreenItLandsOn", 4000, 0, 6000, 1500,
                      QRect(1920, 0, 1280, 984)},
        PlacementCase{"HugeValuesDoNotOverflow", -2147483648LL, 10, 2147483647LL, 600,
                      QRect(0, 10, 1920, 590)},
        PlacementCase{"BeyondInt", -9000000000000LL, -9000000000000LL, 9000000000000LL,
                      9000000000000LL, QRect(0, 0, 1920, 1040)},
        PlacementCase{"EmptyGivesNothing", 930, 40, 30, 700, QRect()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Placement, NoScreenKnownKeepsTheRectangle) {
    EXPECT_EQ(vx::PlaceOnScreens(5000, 5000, 5792, 5566, {}), QRect(5000, 5000, 792, 566));
}

} // namespace
