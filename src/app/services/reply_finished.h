#pragma once

#include <QNetworkReply>

#include <coroutine>

// `co_await ReplyFinished(reply)` waits until the reply has finished, one way or another (an
// answer, an error, an abort). The caller keeps the reply alive until the wait is over; the
// coroutine resumes inside the reply's finished signal.
class ReplyFinished {
  public:
    explicit ReplyFinished(QNetworkReply *reply) : m_reply(reply) {}

    bool await_ready() const noexcept { return m_reply->isFinished(); }
    void await_suspend(std::coroutine_handle<> waiting) const {
        QObject::connect(
            m_reply, &QNetworkReply::finished, m_reply, [waiting] { waiting.resume(); },
            Qt::SingleShotConnection);
    }
    void await_resume() const noexcept {}

  private:
    QNetworkReply *m_reply;
};
