// The HTTP/1.1 wire format of the requests to the service: what the client writes, and what it
// makes of every kind of answer a server or a relay might send, whole or a byte at a time.
#include "services/http_message.h"

#include <gtest/gtest.h>

using HttpMessage::AnswerReader;
using State = AnswerReader::State;

namespace {

// A case states what the reader must report once the stream is fed. The defaults are those of an
// answer refused in its fields, so such a case names only its stream and state.
struct AnswerCase {
    const char *name;
    QByteArray stream;
    State state;
    // Stays 0 where the answer is refused for its status line or a malformed field; a length above
    // the cap or a bad chunk size is refused with 200 already reported.
    int status = 0;
    QByteArray body;
    // Compared, like the body, only in cases that end as Done.
    bool keepAlive = false;
    // Set for a body above the cap alone: field bytes above maxFieldBytes are a plain refusal.
    bool tooLarge = false;
    // The connection ends after the stream.
    bool closed = false;
    // In bytes of body. The cases that exceed it do so by one: a length of 1025, a chunk size of
    // 401 in hex (4 * 256 + 1 = 1025), and 1025 bytes sent without a length.
    qint64 cap = 1024;
};

// Entries are filled by position, so a case that sets closed has to spell out body, keepAlive and
// tooLarge before it. Chunk sizes are hex: in the case with the trailer, 5 and A give 5 + 10 = 15
// bytes of body, and the extension and the trailer add nothing to it.
const AnswerCase answerCases[] = {
    {"a body of announced length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", State::Done,
     200, "hello", true},
    {"an empty body", "HTTP/1.1 200 OK\r\ncontent-length: 0\r\n\r\n", State::Done, 200, "", true},
    {"chunks with an extension and a trailer",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
     "5;name=x\r\nhello\r\nA\r\n, world!!!\r\n0\r\nX-Trailer: 1\r\n\r\n",
     State::Done, 200, "hello, world!!!", true},
    {"chunks beside a length: the chunks hold, the connection is not kept",
     "HTTP/1.1 200 OK\r\nContent-Length: 99\r\nTransfer-Encoding: chunked\r\n\r\n"
     "2\r\nok\r\n0\r\n\r\n",
     State::Done, 200, "ok", false},
    {"a body until the end of the connection", "HTTP/1.0 200 OK\r\n\r\nall of it", State::Done, 200,
     "all of it", false, false, true},
    {"interim answers before the final one",
     "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: x\r\n\r\n"
     "HTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\nid",
     State::Done, 201, "id", true},
    {"no content has no body", "HTTP/1.1 204 No Content\r\nContent-Length: 7\r\n\r\n", State::Done,
     204, "", true},
    {"HTTP/1.0 kept alive on request",
     "HTTP/1.0 200 OK\r\nConnection: Keep-Alive\r\nContent-Length: 1\r\n\r\nx", State::Done, 200,
     "x", true},
    {"a server closing after its answer",
     "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 1\r\n\r\nx", State::Done, 200, "x",
     false},
    {"a 401's status before its body", "HTTP/1.1 401 Unauthorized\r\nContent-Length: 10\r\n\r\nab",
     State::Reading, 401},
    {"a length above the cap is refused at once", "HTTP/1.1 200 OK\r\nContent-Length: 1025\r\n\r\n",
     State::Refused, 200, "", false, true},
    {"chunks above the cap", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n401\r\n",
     State::Refused, 200, "", false, true},
    {"a body until the end above the cap", "HTTP/1.1 200 OK\r\n\r\n" + QByteArray(1025, 'x'),
     State::Refused, 200, "", false, true},
    {"an answer cut off in its body", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nhalf",
     State::Refused, 200, "", false, false, true},
    {"an answer cut off in its fields", "HTTP/1.1 200 OK\r\nContent-Le", State::Refused, 0, "",
     false, false, true},
    {"not HTTP", "<html>busy</html>\r\n\r\n", State::Refused},
    {"a status that is not a number", "HTTP/1.1 2x0 OK\r\n\r\n", State::Refused},
    {"two lengths that differ", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n",
     State::Refused},
    {"a negative length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", State::Refused},
    {"a field line without a name", "HTTP/1.1 200 OK\r\n: x\r\n\r\n", State::Refused},
    {"a chunk size that is not hex", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
     State::Refused, 200},
    {"a chunk longer than its size",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nab\r\n", State::Refused, 200},
    {"a switch to another protocol", "HTTP/1.1 101 Switching Protocols\r\n\r\n", State::Refused},
    {"fields that never end",
     "HTTP/1.1 200 OK\r\n" + QByteArray(AnswerReader::maxFieldBytes + 1, 'x'), State::Refused},
};

class AnswerReading : public testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerReading, EndsTheSameWhetherFedWholeOrAByteAtATime) {
    const AnswerCase &c = GetParam();
    // One pass feeds the stream in a single piece, the other splits it at each possible place,
    // inside a line end or a chunk size too, so the reader has to keep its place between calls.
    for (const qsizetype piece : {c.stream.size(), qsizetype(1)}) {
        SCOPED_TRACE(piece == 1 ? "a byte at a time" : "whole");
        AnswerReader reader(c.cap);
        State state = State::Reading;
        for (qsizetype at = 0; at < c.stream.size() && state == State::Reading; at += piece)
            state =
                reader.feed(QByteArrayView(c.stream).sliced(at, qMin(piece, c.stream.size() - at)));
        // The end of the connection decides what is still open: a body without a length is
        // complete by it and turns Done, while one that lacks announced bytes turns Refused.
        if (c.closed) state = reader.endOfStream();
        EXPECT_EQ(state, c.state) << reader.problem().toStdString();
        EXPECT_EQ(reader.status(), c.status);
        EXPECT_EQ(reader.tooLarge(), c.tooLarge);
        if (c.state == State::Done) {
            EXPECT_EQ(reader.takeBody(), c.body);
            EXPECT_EQ(reader.keepAlive(), c.keepAlive);
        }
        if (c.state == State::Refused) EXPECT_FALSE(reader.problem().isEmpty());
    }
}

// GoogleTest takes letters, digits and underscores in a parameter name, and wants each name once.
// "a 401's status" becomes "a_401_s_status", so two cases must differ in more than their
// punctuation.
std::string caseName(const testing::TestParamInfo<AnswerCase> &info) {
    std::string name;
    for (const char *c = info.param.name; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Answers, AnswerReading, testing::ValuesIn(answerCases), caseName);

TEST(AnswerReadingTest, BytesAfterTheAnswerStayUnread) {
    AnswerReader reader(1024);
    EXPECT_EQ(reader.feed("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nokHTTP/1.1"), State::Done);
    EXPECT_EQ(reader.takeBody(), "ok");
    EXPECT_EQ(reader.unread(), 8);
}

TEST(HttpRequestTest, WritesTheLineHostFieldsAndLengthOfABody) {
    // The target goes out as given, %26 still escaped; Host comes first, then the fields in their
    // order, then the length counted from the body.
    EXPECT_EQ(HttpMessage::request("POST", "/api/Clip/Insert?token=a%26b", "127.0.0.1:6525",
                                   {{"AuthToken", "t"}, {"Content-Type", "application/json"}},
                                   QByteArray("{}")),
              "POST /api/Clip/Insert?token=a%26b HTTP/1.1\r\nHost: 127.0.0.1:6525\r\n"
              "AuthToken: t\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}");
    // Without a body there is no Content-Length line at all, not one of 0.
    EXPECT_EQ(HttpMessage::request("GET", "/", "example.test", {}, std::nullopt),
              "GET / HTTP/1.1\r\nHost: example.test\r\n\r\n");
}

TEST(HttpRequestTest, RefusesFieldsThatWouldEndTheirLine) {
    EXPECT_TRUE(HttpMessage::fieldFits("AuthToken", "abc.DEF-123_=="));
    EXPECT_FALSE(HttpMessage::fieldFits("AuthToken", "abc\r\nX-Other: 1"));
    // The length is passed because a view made from the literal alone would end at the NUL and
    // hide it.
    EXPECT_FALSE(HttpMessage::fieldFits("AuthToken", QByteArrayView("a\0b", 3)));
    EXPECT_FALSE(HttpMessage::fieldFits("Auth Token", "x"));
    EXPECT_FALSE(HttpMessage::fieldFits("", "x"));
}

} // namespace
