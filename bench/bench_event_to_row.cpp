// A "Cliplistener" frame sent by a real-time server on loopback -> the new row painted in the
// all-clips list, through the program's own Socket.IO client, holder, list model, view and tile
// (wired by the composition root), on the X display it is given. Printed beside the same path
// in a bare Qt program (bare_qt_event_row: a QTcpSocket unwrapping the frame by hand, QJsonDocument
// and a QStringListModel).
#include "bench_common.h"
#include "bench_realtime_peer.h"

#include "data/providers/app_holders.h"
#include "data/providers/clip_board_provider.h"
#include "flows/clip_listener.h"
#include "entry/app_root.h"
#include "flows/user_session.h"
#include "services/request_pipeline.h"
#include "services/local_database_services.h"
#include "services/socket_service.h"
#include "widgets/clip_list_model.h"
#include "widgets/clip_list_view.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
constexpr int rounds = 300;

QElapsedTimer benchClock;

// The list view, noting when a paint of its rows has ended.
class TimedList : public ClipListView {
  public:
    using ClipListView::ClipListView;
    qint64 paintStartNs = -1;
    qint64 paintedAtNs = -1;

  protected:
    void paintEvent(QPaintEvent *event) override {
        paintStartNs = benchClock.nsecsElapsed();
        ClipListView::paintEvent(event);
        paintedAtNs = benchClock.nsecsElapsed();
    }
};

double bareMedian() {
    QProcess bare;
    bare.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bare_qt_event_row"), {});
    bare.waitForFinished(120000);
    for (const QByteArray &line : bare.readAllStandardOutput().split('\n'))
        if (line.startsWith("median=")) return line.mid(7).toDouble();
    return 0;
}
} // namespace

int main(int argc, char **argv) {
    QTemporaryDir home;
    bench::useHome(home.path());
    QApplication app(argc, argv);
    const double floor = bareMedian();
    LocalDatabaseServices::initDatabase();
    QWidget window;
    AppRoot root(&window, false);
    // The platform is not asked: the figures are the client's, not NetworkManager's.
    RequestPipeline::setConnectivityCheck([] { return true; });
    // The events name user 1: the signed-in user, whose clips the lists take.
    ModelUserDetails user;
    user.id = 1;
    root.holders().auth.authResponse =
        ModelAuthResponse{user, ModelPlanDetails{}, QStringLiteral("token")};
    UserSession &session = root.beginSession();
    benchClock.start();

    bench::RealtimePeer peer;
    SocketIoClient client(peer.url());
    qint64 receivedNs = -1;
    qint64 handledNs = -1;
    QObject::connect(
        &client, &SocketIoClient::eventReceived,
        [&](const QString &name, const nlohmann::ordered_json &payload, const QString &) {
            receivedNs = benchClock.nsecsElapsed();
            if (name == QStringLiteral("Cliplistener"))
                ClipListener::handle(session.clips(), 1, payload);
            handledNs = benchClock.nsecsElapsed();
        });
    client.open();
    if (!bench::spinUntil([&] { return client.isConnected() && peer.isConnected(); }, 5000))
        return 1;

    ClipListModel model(session.clips(), ClipBoardProvider::Section::All);
    TimedList list(&model);
    list.resize(300, 480);
    list.show();
    if (!QTest::qWaitForWindowExposed(&list)) return 1;

    // Only a paint after the row arrived counts.
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] { list.paintedAtNs = -1; });
    std::vector<double> samples, toReceived, toHandled, toPaintStart;
    for (int i = 0; i < rounds; ++i) {
        const QString frame =
            QStringLiteral(
                R"(42["Cliplistener",{"Id":%1,"UserId":1,"Content":"clip %1 arrived from the phone","ContentType":"text","DeviceOS":"Android","IsEncrypted":false,"IsFavourite":false,"CreatedDate":"2026-12-15T07:00:00","Action":"Add"}])")
                .arg(i + 1);
        bench::spinUntil([] { return false; }, 2); // let the previous round's events settle
        list.paintedAtNs = -1;
        const qint64 start = benchClock.nsecsElapsed();
        peer.send(frame);
        if (!bench::spinUntil([&] { return list.paintedAtNs >= 0 && model.clipCount() == i + 1; },
                              5000))
            continue;
        samples.push_back((list.paintedAtNs - start) / 1e6);
        toReceived.push_back((receivedNs - start) / 1e6);
        toHandled.push_back((handledNs - start) / 1e6);
        toPaintStart.push_back((list.paintStartNs - start) / 1e6);
    }
    const bench::Spread figures = bench::spread(samples);
    std::printf("Cliplistener frame -> row painted (%zu rounds; p99 %.3f ms)\n", samples.size(),
                figures.p99);
    std::printf("  medians: frame decoded %.3f ms, holder and model done %.3f ms, paint starts "
                "%.3f ms\n",
                bench::spread(toReceived).p50, bench::spread(toHandled).p50,
                bench::spread(toPaintStart).p50);
    bench::compare("event -> row repainted, median", figures.p50, floor, "ms");
    return 0;
}
