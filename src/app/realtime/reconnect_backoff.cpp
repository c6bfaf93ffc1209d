#include "realtime/reconnect_backoff.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

ReconnectBackoff::ReconnectBackoff(std::chrono::milliseconds first,
                                   std::chrono::milliseconds longest, double randomisation)
    : m_first(std::max(first, std::chrono::milliseconds(0))), m_longest(std::max(longest, m_first)),
      m_randomisation(std::clamp(randomisation, 0.0, 1.0)) {}

std::chrono::milliseconds ReconnectBackoff::next() {
    const auto result = delay(m_attempts, QRandomGenerator::global()->generateDouble());
    // With no attempt limit the counter would otherwise overflow after years of retrying.
    if (m_attempts < 1'000'000) ++m_attempts;
    return result;
}

std::chrono::milliseconds ReconnectBackoff::delay(int attempt, double random) const {
    const double longest = double(m_longest.count());
    // Doubling in floating point saturates at infinity instead of wrapping; the cap follows.
    double base = double(m_first.count()) * std::pow(2.0, double(std::max(attempt, 0)));
    base = std::min(base, longest * 4);
    const double spread = m_randomisation * (2.0 * std::clamp(random, 0.0, 1.0) - 1.0);
    const double result = std::clamp(std::floor(base * (1.0 + spread)), 0.0, longest);
    return std::chrono::milliseconds(static_cast<long long>(result));
}
