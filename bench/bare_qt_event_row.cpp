// The floor for bench_event_to_row: the same Socket.IO frame as an unmasked WebSocket text frame
// over a loopback QTcpSocket, unwrapped by hand, read with QJsonDocument into the first row of a
// QStringListModel and painted by a QListView. Qt has no WebSocket in its base modules, so the
// floor takes the least a client has to do with the frame.
#include "bench_common.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QStringListModel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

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
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    QTcpSocket *peer = nullptr;
    QObject::connect(&server, &QTcpServer::newConnection,
                     [&] { peer = server.nextPendingConnection(); });
    QStringListModel model;
    TimedList list;
    list.setModel(&model);
    list.setUniformItemSizes(true); // as the program's list: rows are never measured one by one
    list.resize(300, 480);
    list.show();
    if (!QTest::qWaitForWindowExposed(&list)) return 1;

    QTcpSocket socket;
    QByteArray received;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
        received += socket.readAll();
        // Unmasked final frames with a 7- or 16-bit length: all this bench sends.
        while (received.size() >= 2) {
            const int code = quint8(received[1]) & 0x7F;
            const int header = code == 126 ? 4 : 2;
            if (received.size() < header) return;
            const int size = code == 126 ? (quint8(received[2]) << 8) | quint8(received[3]) : code;
            if (received.size() < header + size) return;
            const QByteArray message = received.mid(header, size);
            received.remove(0, header + size);
            if (!message.startsWith("42")) continue;
            const QJsonArray event = QJsonDocument::fromJson(message.mid(2)).array();
            if (event.at(0).toString() != QStringLiteral("Cliplistener")) continue;
            model.insertRows(0, 1);
            model.setData(model.index(0),
                          event.at(1).toObject().value(QStringLiteral("Content")).toString());
        }
    });
    socket.connectToHost(QHostAddress::LocalHost, server.serverPort());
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
        const QByteArray payload = frame.toUtf8();
        QByteArray bytes(1, char(0x81));
        if (payload.size() < 126) {
            bytes += char(payload.size());
        } else {
            bytes += char(126);
            bytes += char(payload.size() >> 8);
            bytes += char(payload.size() & 0xFF);
        }
        peer->write(bytes + payload);
        peer->flush();
        if (!bench::spinUntil([&] { return list.paintedAtNs >= 0 && model.rowCount() == i + 1; },
                              5000))
            continue;
        samples.push_back((list.paintedAtNs - start) / 1e6);
    }
    std::printf("median=%f\n", bench::spread(samples).p50);
    return 0;
}
