/*
 * Checks that MapToStream gives a desktop position to the stream of the monitor that holds it, in
 * coordinates relative to that monitor's top-left corner. For example, (2000, 500) on the right
 * monitor at (1600, 200) becomes (400, 300). As the last three cases show, positions outside both
 * monitors are clamped onto a monitor's edge.
 */
#include "PortalStreams.h"

#include <gtest/gtest.h>

namespace {

// Two monitors side by side, the right one lower and smaller.
const QList<PortalStream> kStreams{{40, QRect(0, 0, 1600, 1000)}, {41, QRect(1600, 200, 1280, 720)}};

struct Case {
    const char* what;
    Point position;
    StreamPoint expected;
};

class MapToStreamTest : public testing::TestWithParam<Case> {};

TEST_P(MapToStreamTest, PositionGoesToTheMonitorThatHoldsIt)
{
    EXPECT_EQ(MapToStream(kStreams, GetParam().position), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MapToStreamTest,
    testing::Values(Case{"origin", {0, 0}, {40, 0, 0}}, Case{"last pixel of the left monitor", {1599, 999}, {40, 1599, 999}},
                    Case{"first pixel of the right monitor", {1600, 200}, {41, 0, 0}},
                    Case{"inside the right monitor", {2000, 500}, {41, 400, 300}},
                    Case{"above the right monitor: its top edge", {2000, 100}, {41, 400, 0}},
                    Case{"left of everything: left edge", {-50, 300}, {40, 0, 300}},
                    Case{"below the right monitor's bottom", {2879, 2000}, {41, 1279, 719}}),
    [](const testing::TestParamInfo<Case>& param) {
        // Builds the test name from the description, because test names may hold only letters,
        // digits and underscores. The unsigned char cast keeps isalnum defined for negative chars.
        std::string name = param.param.what;
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

}
