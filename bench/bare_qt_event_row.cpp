// The floor for bench_event_to_row: the same Socket.IO frame over a loopback QWebSocket, read
// with QJsonDocument into the first row of a QStringListModel and painted by a QListView.
#include "bench_common.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QStringListModel>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>

namespace {
QElapsedTimer benchClock;

class TimedList : public QListView {
  public:
    qint64 paintedAtNs = -1;

  protected:
    void paintEvent(QPaintEvent *event) override {
        QListView::paintEvent(event);
        paintedAtNs = benchClock.nsecsElapsed();
    }
};

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    benchClock.start();
    QWebSocketServer server(QStringLiteral("bare"), QWebSocketServer::NonSecureMode);
    server.listen(QHostAddress::LocalHost, 0);
    QWebSocket *peer = nullptr;
    QObject::connect(&server, &QWebSocketServer::newConnection,
                     [&] { peer = server.nextPendingConnection(); });
    QStringListModel model;
    TimedList list;
    list.setModel(&model);
    list.setUniformItemSizes(true); // as the program's list: rows are never measured one by one
    list.resize(300, 480);
    list.show();
    if (!QTest::qWaitForWindowExposed(&list)) return 1;

    QWebSocket socket;
    QObject::connect(&socket, &QWebSocket::textMessageReceived, [&](const QString &message) {
        if (!message.startsWith(QStringLiteral("42"))) return;
        const QJsonArray event = QJsonDocument::fromJson(message.mid(2).toUtf8()).array();
        if (event.at(0).toString() != QStringLiteral("Cliplistener")) return;
        model.insertRows(0, 1);
        model.setData(model.index(0),
                      event.at(1).toObject().value(QStringLiteral("Content")).toString());
    });
    socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(server.serverPort())));
    if (!bench::spinUntil([&] { return peer && socket.state() == QAbstractSocket::ConnectedState; },
                          5000))
        return 1;

    // Only a paint after the row arrived counts.
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] { list.paintedAtNs = -1; });
    std::vector<double> samples;
    for (int i = 0; i < 300; ++i) {
        const QString frame =
            QStringLiteral(
                R"(42["Cliplistener",{"Id":%1,"UserId":1,"Content":"clip %1 arrived from the phone","ContentType":"text","DeviceOS":"Android","IsEncrypted":false,"IsFavourite":false,"CreatedDate":"2026-12-15T07:00:00","Action":"Add"}])")
                .arg(i + 1);
        bench::spinUntil([] { return false; }, 2);
        list.paintedAtNs = -1;
        const qint64 start = benchClock.nsecsElapsed();
        peer->sendTextMessage(frame);
        peer->flush();
        if (!bench::spinUntil([&] { return list.paintedAtNs >= 0 && model.rowCount() == i + 1; },
                              5000))
            continue;
        samples.push_back((list.paintedAtNs - start) / 1e6);
    }
    std::printf("median=%f\n", bench::spread(samples).p50);
    return 0;
}
