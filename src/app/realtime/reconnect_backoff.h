#pragma once

#include <chrono>

// The delays between reconnection attempts, as the reference Socket.IO clients space them: the
// first delay, doubling with each attempt up to the longest, each spread at random by the
// randomisation factor (0.5: anywhere from half to one and a half times) and never above the
// longest. A successful connection resets the series.
class ReconnectBackoff {
  public:
    ReconnectBackoff(std::chrono::milliseconds first, std::chrono::milliseconds longest,
                     double randomisation);

    // The delay before the next attempt; counts the attempt.
    std::chrono::milliseconds next();
    void reset() { m_attempts = 0; }
    int attempts() const { return m_attempts; }

    // The delay for a given attempt (0 = the first) and a random draw in [0, 1).
    std::chrono::milliseconds delay(int attempt, double random) const;

  private:
    std::chrono::milliseconds m_first;
    std::chrono::milliseconds m_longest;
    double m_randomisation;
    int m_attempts = 0;
};
