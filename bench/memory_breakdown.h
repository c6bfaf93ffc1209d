#pragma once
// Where a resting program's resident memory sits, read from /proc/<pid>/smaps: by kind of mapping
// (the program's own code, Qt's libraries and plug-ins, other libraries, font files, the heap,
// other anonymous memory, memory shared with the X server) and by mapped file.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

namespace bench {

struct Breakdown {
    std::map<QString, double> byKindKiB;
    std::map<QString, double> byFileKiB;
};

inline QString kindOfMapping(const QString &name) {
    if (name.isEmpty() || name.startsWith(u"[anon") || name == u"[stack]")
        return QStringLiteral("other anonymous (stacks, large blocks)");
    if (name == u"[heap]") return QStringLiteral("heap");
    if (name.contains(u"/memfd:") || name.startsWith(u"/SYSV"))
        return QStringLiteral("shared with the X server");
    if (name.endsWith(u"/data/libapp.so") || name.endsWith(u"/Relavo") ||
        name.endsWith(u"/bare_qt_start"))
        return QStringLiteral("the program's own code");
    if (name.contains(u"/qt6/plugins/")) return QStringLiteral("Qt plug-ins");
    if (name.contains(u"/libQt6")) return QStringLiteral("Qt libraries");
    if (name.endsWith(u".ttf") || name.endsWith(u".otf")) return QStringLiteral("font files");
    if (name.contains(u".so")) return QStringLiteral("other libraries");
    return QStringLiteral("other");
}

inline Breakdown breakdownOf(qint64 pid) {
    Breakdown breakdown;
    QFile smaps(QStringLiteral("/proc/%1/smaps").arg(pid));
    if (!smaps.open(QIODevice::ReadOnly)) return breakdown;
    QString mapping;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        // A mapping's first line: "start-end perms offset device inode [name]"; the lines after
        // it are "Field: value kB".
        const int dash = line.indexOf('-');
        if (dash > 0 && dash < line.indexOf(' ')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            mapping = fields.size() > 5 ? QString::fromUtf8(fields[5]) : QString();
            continue;
        }
        if (!line.startsWith("Rss:")) continue;
        const double kib = line.mid(4).trimmed().split(' ').value(0).toDouble();
        breakdown.byKindKiB[kindOfMapping(mapping)] += kib;
        if (!mapping.isEmpty() && !mapping.startsWith(u'[')) breakdown.byFileKiB[mapping] += kib;
    }
    return breakdown;
}

// One line per kind, the program signed in and out beside the floor, then the files the floor
// never maps (at least 64 KiB resident signed in), then the files both map where the program holds
// at least 64 KiB more of them.
inline void printBreakdown(const Breakdown &in, const Breakdown &out, const Breakdown &floor) {
    const auto at = [](const std::map<QString, double> &values, const QString &key) {
        const auto found = values.find(key);
        return found == values.end() ? 0.0 : found->second;
    };
    std::set<QString> kinds;
    for (const Breakdown *breakdown : {&in, &out, &floor})
        for (const auto &[kind, kib] : breakdown->byKindKiB)
            kinds.insert(kind);
    std::printf("resident memory by kind (KiB)            %10s %10s %10s\n", "signed in",
                "signed out", "bare Qt");
    for (const QString &kind : kinds)
        std::printf("  %-40s %10.0f %10.0f %10.0f\n", qPrintable(kind), at(in.byKindKiB, kind),
                    at(out.byKindKiB, kind), at(floor.byKindKiB, kind));
    std::vector<std::pair<double, QString>> onlyOurs;
    for (const auto &[file, kib] : in.byFileKiB)
        if (!floor.byFileKiB.count(file) && kib >= 64) onlyOurs.emplace_back(kib, file);
    std::sort(onlyOurs.rbegin(), onlyOurs.rend());
    std::printf("files the bare window does not map (KiB resident signed in, signed out)\n");
    for (const auto &[kib, file] : onlyOurs)
        std::printf("  %-62s %8.0f %8.0f\n", qPrintable(file.section(u'/', -1)), kib,
                    at(out.byFileKiB, file));
    std::vector<std::pair<double, QString>> moreOfShared;
    for (const auto &[file, kib] : in.byFileKiB)
        if (const double floorKib = at(floor.byFileKiB, file); floorKib > 0 && kib - floorKib >= 64)
            moreOfShared.emplace_back(kib - floorKib, file);
    std::sort(moreOfShared.rbegin(), moreOfShared.rend());
    std::printf("files both map, more of them resident here (KiB more signed in, signed out)\n");
    for (const auto &[extra, file] : moreOfShared)
        std::printf("  %-62s %8.0f %8.0f\n", qPrintable(file.section(u'/', -1)), extra,
                    at(out.byFileKiB, file) - at(floor.byFileKiB, file));
}

} // namespace bench
