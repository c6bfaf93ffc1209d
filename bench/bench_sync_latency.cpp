// Measures the two latencies of the sync path, in-process on loopback:
//  1. a clipboard change -> the upload request reaching the service (against Qt's own
//     clipboard write -> read as the baseline);
//  2. a "Cliplistener" frame sent by the real-time server -> the clip holder notified.
// Prints median and 99th percentile of each. Run under QT_QPA_PLATFORM=offscreen.
#include "bench_common.h"
#include "bench_realtime_peer.h"
#include "core/build_settings.h"
#include "core/task_helpers.h"
#include "data/providers/app_holders.h"
#include "data/providers/clip_board_provider.h"
#include "platform/clipboard_watcher.h"
#include "services/request_pipeline.h"
#include "flows/clip_capture.h"
#include "services/local_database_services.h"
#include "flows/clip_listener.h"
#include "entry/app_root.h"
#include "flows/user_session.h"
#include "services/socket_service.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QDeadlineTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int rounds = 300;

void report(const char *what, std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    // With all 300 rounds sampled this is index 150, the upper of the two middle values; they are
    // not averaged.
    const double median = samples[samples.size() / 2];
    // Integer arithmetic picks the rank: 300 samples give 300 * 99 / 100 = 297, the third slowest
    // round.
    const double p99 = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    std::printf("%-44s median %8.3f ms   p99 %8.3f ms   (%zu rounds)\n", what, median, p99,
                samples.size());
}

// A minimal HTTP endpoint that notes when a request arrives and answers "Success".
class UploadSink : public QTcpServer {
  public:
    // -1 means that no upload has been seen in the current round. The measuring loop sets it back
    // before each clipboard write.
    qint64 arrivedAtNs = -1;
    // Borrowed from the caller and set before the sink listens, because the read handler
    // dereferences it. It has to be the clock that gives the round's start, or the difference
    // would mean nothing.
    QElapsedTimer *clock = nullptr;

    UploadSink() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray data = socket->readAll();
                    // Only the first matching data of a round sets the time. Other requests still
                    // get the answer below but leave the figure alone.
                    if (arrivedAtNs < 0 && data.contains("Clip/Insert"))
                        arrivedAtNs = clock->nsecsElapsed();
                    const QByteArray body = R"({"status":"Success","message":"ok","content":null})";
                    socket->write(
                        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                        QByteArray::number(body.size()) + "\r\n\r\n" + body);
                });
            }
        });
    }
};

// Write and read follow each other directly with no event loop turn between them, so this is the
// bare cost of the two calls.
std::vector<double> clipboardBaseline(QElapsedTimer &clock) {
    std::vector<double> samples;
    for (int i = 0; i < rounds; ++i) {
        const qint64 start = clock.nsecsElapsed();
        ClipboardWatcher::writeText(QStringLiteral("baseline %1").arg(i));
        (void)ClipboardWatcher::readText();
        samples.push_back((clock.nsecsElapsed() - start) / 1e6);
    }
    return samples;
}

std::vector<double> clipboardToUpload(QElapsedTimer &clock, AppRoot &root, QWidget &window) {
    UploadSink sink;
    sink.clock = &clock;
    // Port 0 lets the system choose a free port. The sink must be listening before serverPort()
    // can go into the REST address installed below.
    sink.listen(QHostAddress::LocalHost, 0);
    BuildSettings settings = BuildSettings::defaults();
    settings.restBaseUrl = QStringLiteral("http://127.0.0.1:%1/api").arg(sink.serverPort());
    BuildSettings::install(settings);

    ModelUserDetails user;
    user.id = 1;
    user.email = QStringLiteral("bench@relavo.test");
    AuthProvider &auth = root.holders().auth;
    auth.authResponse = ModelAuthResponse{user, ModelPlanDetails{}, QStringLiteral("token")};
    auth.saveAuthDataInLocally(user, ModelPlanDetails{});

    // No overlay and empty lists: only the upload path.
    ClipBoardProvider lists;
    ClipOutbox outbox;
    ClipCapture capture(ClipCapture::Rules::Tray, root.holders(), lists, outbox);
    ClipboardWatcher watcher;
    // The capture is started without waiting for its end; the round learns of the upload only
    // through the sink's timestamp.
    QObject::connect(&watcher, &ClipboardWatcher::clipboardChanged, &capture, [&capture] {
        startDetached(capture._getCopiedText(), QStringLiteral("bench"));
    });
    std::vector<double> samples;
    for (int i = 0; i < rounds; ++i) {
        sink.arrivedAtNs = -1;
        const qint64 start = clock.nsecsElapsed();
        ClipboardWatcher::writeText(QStringLiteral("copy number %1").arg(i));
        // The watcher, the capture and the sink are all driven by this thread's event loop, so the
        // wait has to keep it running. A round that times out adds no sample, which lowers the
        // printed round count.
        if (!bench::spinUntil([&] { return sink.arrivedAtNs >= 0; }, 5000)) continue;
        samples.push_back((sink.arrivedAtNs - start) / 1e6);
    }
    return samples;
}

std::vector<double> frameToHolder(QElapsedTimer &clock, AppRoot &root) {
    UserSession session(root.holders());
    ClipBoardProvider &clips = session.clips();
    bench::RealtimePeer peer;
    SocketIoClient client(peer.url());
    QObject::connect(
        &client, &SocketIoClient::eventReceived,
        [&clips](const QString &name, const nlohmann::ordered_json &payload, const QString &) {
            // The user id 1 passed here matches the "UserId" in the frames sent below.
            if (name == QStringLiteral("Cliplistener")) ClipListener::handle(clips, 1, payload);
        });
    client.open();
    bench::spinUntil([&] { return client.isConnected(); }, 5000);

    qint64 notifiedAtNs = -1;
    // Each notification overwrites the time, so if one frame causes several before the wait looks
    // again, the last one counts.
    QObject::connect(&clips, &ClipBoardProvider::changed,
                     [&] { notifiedAtNs = clock.nsecsElapsed(); });
    std::vector<double> samples;
    // Without a connected client the peer has no socket to send on, so the loop then runs no
    // rounds at all.
    for (int i = 0; i < rounds && peer.isConnected(); ++i) {
        notifiedAtNs = -1;
        // "42" marks a Socket.IO event inside an Engine.IO message. Both %1 take the same number:
        // round 0 sends Id 1 with "clip 1", so no clip repeats.
        const QString frame =
            QStringLiteral(
                R"(42["Cliplistener",{"Id":%1,"UserId":1,"Content":"clip %1","ContentType":"text","DeviceOS":"Android","IsEncrypted":false,"IsFavourite":false,"CreatedDate":"2026-12-15T07:00:00","Action":"Add"}])")
                .arg(i + 1);
        // Taken after the frame is built, so formatting the text is not part of the latency.
        const qint64 start = clock.nsecsElapsed();
        peer.send(frame);
        if (!bench::spinUntil([&] { return notifiedAtNs >= 0; }, 5000)) continue;
        samples.push_back((notifiedAtNs - start) / 1e6);
    }
    return samples;
}
} // namespace

int main(int argc, char **argv) {
    // Qt picks its platform plug-in while QApplication is constructed, so this must come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    bench::useHome(home.path());
    QApplication app(argc, argv);
    LocalDatabaseServices::initDatabase();
    // Wired as the program wires it: holders, the service layer's session, the root view.
    QWidget window;
    AppRoot root(&window, false);
    // The platform is not asked: the figures are the client's, not NetworkManager's.
    RequestPipeline::setConnectivityCheck([] { return true; });

    QElapsedTimer clock;
    clock.start();
    report("clipboard write + read (Qt baseline)", clipboardBaseline(clock));
    // Both measurements share one root, so the account set here is still in its holders when the
    // frames are measured next.
    report("clipboard change -> upload request", clipboardToUpload(clock, root, window));
    report("Cliplistener frame -> holder notified", frameToHolder(clock, root));
    return 0;
}
