/*
 * Hands out one pooled copy of equal strings, with a mutex guarding the pool.
 */
#include "models/shared_texts.h"

#include <QMutex>
#include <QSet>

namespace SharedTexts {

QString share(const QString &text) {
    // Records may be read on a worker thread.
    static QMutex lock;
    static QSet<QString> pool;
    const QMutexLocker locker(&lock);
    if (const auto found = pool.constFind(text); found != pool.constEnd()) return *found;
    // Nothing is evicted: with 1024 texts held, a new one stays unpooled while earlier ones are
    // still shared.
    if (pool.size() < capacity) pool.insert(text);
    return text;
}

std::optional<QString> share(const std::optional<QString> &text) {
    if (!text) return std::nullopt;
    return share(*text);
}

} // namespace SharedTexts
