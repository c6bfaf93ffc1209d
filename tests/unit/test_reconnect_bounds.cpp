#include "realtime/reconnect_backoff.h"
#include "realtime/socket_io_options.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
// The channel waits 1 s before its first attempt and at most 5 s, each wait spread by up to
// half: what the shipped options give, for every attempt and every random draw.
TEST(ReconnectBoundsTest, ShippedOptionsWaitOneToFiveSecondsWithTheirSpread) {
    const SocketIoOptions shipped;
    ASSERT_EQ(shipped.reconnectionDelay, 1000ms);
    ASSERT_EQ(shipped.reconnectionDelayMax, 5000ms);
    ASSERT_EQ(shipped.randomizationFactor, 0.5);
    const ReconnectBackoff backoff(shipped.reconnectionDelay, shipped.reconnectionDelayMax,
                                   shipped.randomizationFactor);
    const struct {
        int attempt;
        std::chrono::milliseconds shortest;
        std::chrono::milliseconds longest;
    } bounds[] = {
        {0, 500ms, 1500ms},  {1, 1000ms, 3000ms},  {2, 2000ms, 5000ms},  {3, 4000ms, 5000ms},
        {4, 5000ms, 5000ms}, {10, 5000ms, 5000ms}, {40, 5000ms, 5000ms}, {999999, 5000ms, 5000ms},
    };
    const double draws[] = {0.0, 0.1, 0.25, 0.5, 0.75, 0.9, 0.999999};
    for (const auto &bound : bounds) {
        for (double draw : draws) {
            const auto delay = backoff.delay(bound.attempt, draw);
            EXPECT_GE(delay, bound.shortest) << "attempt " << bound.attempt << " draw " << draw;
            EXPECT_LE(delay, bound.longest) << "attempt " << bound.attempt << " draw " << draw;
        }
    }
}
} // namespace
