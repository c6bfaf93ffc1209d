// Requests still waiting for an answer when the application object goes must finish (quietly)
// rather than stay suspended for ever: their coroutine frames would leak, and a checker run of
// the suite would report them. A loopback server takes the connection and never answers.
#include "core/build_settings.h"
#include "core/task_helpers.h"
#include "services/request_pipeline.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <cstdio>

namespace {
int finished = 0;

QCoro::Task<> ask(QString name) {
    RequestPipeline::Operation operation;
    operation.name = name;
    operation.headers = RequestPipeline::HeaderSet::Anonymous;
    operation.connectivity = RequestPipeline::ConnectivityCheck::None;
    operation.request = [] { return RequestPipeline::Request{"GET", QStringLiteral("/Never")}; };
    const RequestPipeline::Delivery delivery = co_await RequestPipeline::deliver(operation);
    if (!delivery.reached) ++finished;
}
} // namespace

int main(int argc, char **argv) {
    constexpr int requests = 3;
    {
        QCoreApplication app(argc, argv);
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost)) return 2;
        int connections = 0;
        QObject::connect(&server, &QTcpServer::newConnection, [&] {
            while (server.nextPendingConnection())
                ++connections;
        });
        BuildSettings settings = BuildSettings::defaults();
        settings.restBaseUrl = QStringLiteral("http://127.0.0.1:%1/api").arg(server.serverPort());
        BuildSettings::install(settings);

        for (int i = 0; i < requests; ++i)
            startDetached(ask(QStringLiteral("waiting%1").arg(i)), QStringLiteral("waiting"));
        if (!QTest::qWaitFor([&] { return connections >= requests; }, 10000)) return 2;
        if (finished != 0) return 3;
    }
    if (finished != requests) {
        std::fprintf(stderr, "%d of %d waiting requests finished when the application went\n",
                     finished, requests);
        return 1;
    }
    return 0;
}
