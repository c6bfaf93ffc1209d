// Copies that waited in the outbox go out as the main frame opens, before the real-time channel
// is up: their announcements reach nobody, so the lists must still end up showing them.
#include "account_host.h"
#include "data/providers/clip_board_provider.h"
#include "flows/user_session.h"
#include "services/clip_outbox.h"

#include <QTest>

#include <gtest/gtest.h>

TEST(OutboxAtStartTest, CopiesSentBeforeTheChannelIsUpAllShowInTheList) {
    AccountHost host;
    ASSERT_TRUE(host.start());
    const auto seeded = host.seed(nlohmann::ordered_json{{"clips", {"already there"}}}, true);
    host.storeSession(seeded);
    const QStringList waiting = {QStringLiteral("waited one"), QStringLiteral("waited two"),
                                 QStringLiteral("waited three")};
    {
        // Kept by an earlier run of the program.
        ClipOutbox earlier;
        earlier.clear();
        const qint64 userId = seeded["user"]["id"].get<qint64>();
        for (const QString &text : waiting)
            earlier.enqueue(userId, text);
    }

    host.startChecker();
    ASSERT_TRUE(host.waitForMainFrame());
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.session().outbox().isEmpty(); }, 15000));
    auto listed = [&] {
        QStringList texts;
        for (const ClipRef &clip : host.session().clips().clips(ClipBoardProvider::Section::All))
            texts << clip->content.value_or(QString());
        return texts;
    };
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QStringList texts = listed();
            return std::all_of(waiting.cbegin(), waiting.cend(),
                               [&](const QString &text) { return texts.count(text) == 1; });
        },
        10000))
        << listed().join(", ").toStdString();
}
