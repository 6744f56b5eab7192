// HTTP requests against a server of the test's own on the loopback address, and URL text.

#include <poll.h>
#include <unistd.h>
#include <windows.h>
#include <wininet.h>

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

/// Answers every connection on 127.0.0.1 with a canned answer, the one given for the request's
/// path or else the default, and keeps the requests it got.
class LoopbackServer
{
public:
    LoopbackServer()
    {
        m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof addr;
        if (bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
            || listen(m_listen, 8) != 0
            || getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &size) != 0)
            return;
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~LoopbackServer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        close(m_listen);
    }

    INTERNET_PORT Port() const { return m_port; }
    void Answer(std::string answer)
    {
        std::lock_guard lock(m_mutex);
        m_answer = std::move(answer);
    }
    void Answer(const std::string& path, std::string answer)
    {
        std::lock_guard lock(m_mutex);
        m_byPath[path] = std::move(answer);
    }
    std::vector<std::string> Requests()
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    void Serve()
    {
        while (!m_stop) {
            pollfd pfd{m_listen, POLLIN, 0};
            if (poll(&pfd, 1, 50) <= 0)
                continue;
            const int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            std::string request;
            char buffer[4096];
            size_t body = std::string::npos;
            for (;;) {
                const size_t headEnd = request.find("\r\n\r\n");
                if (headEnd != std::string::npos && body == std::string::npos) {
                    const size_t at = request.find("Content-Length: ");
                    body =
                        headEnd + 4
                        + (at < headEnd ? std::strtoul(request.c_str() + at + 16, nullptr, 10) : 0);
                }
                if (body != std::string::npos && request.size() >= body)
                    break;
                pollfd in{fd, POLLIN, 0};
                if (poll(&in, 1, 5000) <= 0)
                    break;
                const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                request.append(buffer, static_cast<size_t>(n));
            }
            std::string answer;
            {
                std::lock_guard lock(m_mutex);
                m_requests.push_back(request);
                const size_t from = request.find(' ') + 1;
                auto it = m_byPath.find(request.substr(from, request.find(' ', from) - from));
                answer = it != m_byPath.end() ? it->second : m_answer;
            }
            for (size_t sent = 0; sent < answer.size();) {
                const ssize_t n =
                    send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += static_cast<size_t>(n);
            }
            close(fd);
        }
    }

    int m_listen = -1;
    INTERNET_PORT m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::string m_answer = "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nOK";
    std::map<std::string, std::string> m_byPath;
    std::vector<std::string> m_requests;
};

class WinInetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The desktop's proxy settings come from the environment; the loopback needs none.
        for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(name);
        ASSERT_NE(m_server.Port(), 0);
        m_session = InternetOpenA("AutoUpdate", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
        ASSERT_NE(m_session, nullptr);
        m_connection = InternetConnectA(m_session, "127.0.0.1", m_server.Port(), "", "",
                                        INTERNET_SERVICE_HTTP, 0, 0);
        ASSERT_NE(m_connection, nullptr);
    }
    void TearDown() override
    {
        InternetCloseHandle(m_connection);
        InternetCloseHandle(m_session);
    }

    HINTERNET Get(const char* object)
    {
        return HttpOpenRequestA(m_connection, "GET", object, nullptr, nullptr, nullptr, 0, 0);
    }

    // The header text the way the update check asks for it: size first, then the text.
    static std::string Query(HINTERNET request, DWORD level)
    {
        DWORD length = 0;
        if (HttpQueryInfoA(request, level, nullptr, &length, nullptr)
            || GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            return "<error " + std::to_string(GetLastError()) + ">";
        std::string text(length + 1, '\0');
        if (!HttpQueryInfoA(request, level, text.data(), &length, nullptr))
            return "<error " + std::to_string(GetLastError()) + ">";
        text.resize(length);
        return text;
    }

    static std::string ReadAll(HINTERNET request)
    {
        std::string body;
        char part[3];
        DWORD read = 0;
        while (InternetReadFile(request, part, sizeof part, &read) && read)
            body.append(part, read);
        return body;
    }

    LoopbackServer m_server;
    HINTERNET m_session = nullptr;
    HINTERNET m_connection = nullptr;
};

TEST_F(WinInetTest, TheUpdateChecksPostGoesOutAsGivenAndItsAnswerIsRead)
{
    // As the update check does it, on a worker thread.
    std::string status, reply;
    BOOL sent = FALSE;
    std::thread worker([&] {
        HINTERNET request =
            HttpOpenRequestA(m_connection, "POST", "update/updatecheck.asp", "HTTP/1.0", nullptr,
                             nullptr, INTERNET_FLAG_KEEP_CONNECTION, 0);
        ASSERT_NE(request, nullptr);
        const char* type = "Content-Type: application/x-www-form-urlencoded";
        ASSERT_TRUE(HttpAddRequestHeadersA(request, type, static_cast<DWORD>(-1),
                                           HTTP_ADDREQ_FLAG_REPLACE | HTTP_ADDREQ_FLAG_ADD));
        ASSERT_TRUE(HttpAddRequestHeadersA(request, type, static_cast<DWORD>(-1),
                                           HTTP_ADDREQ_FLAG_REPLACE | HTTP_ADDREQ_FLAG_ADD));
        std::string body = "ProgName=Nodara 2.0 QX&Build=190&Language=0";
        sent = HttpSendRequestA(request, nullptr, 0, body.data(), static_cast<DWORD>(body.size()));
        status = Query(request, HTTP_QUERY_STATUS_CODE);
        DWORD available = 0;
        ASSERT_TRUE(InternetQueryDataAvailable(request, &available, 0, 0));
        reply.resize(available);
        DWORD read = 0;
        ASSERT_TRUE(InternetReadFile(request, reply.data(), available, &read));
        reply.resize(read);
        EXPECT_TRUE(InternetCloseHandle(request));
    });
    worker.join();
    EXPECT_TRUE(sent);
    EXPECT_EQ(status, "200");
    EXPECT_EQ(reply, "OK");

    const auto requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string host = "Host: 127.0.0.1:" + std::to_string(m_server.Port()) + "\r\n";
    EXPECT_EQ(requests[0].rfind("POST /update/updatecheck.asp HTTP/1.0\r\n", 0), 0u) << requests[0];
    EXPECT_NE(requests[0].find(host), std::string::npos);
    EXPECT_NE(requests[0].find("User-Agent: AutoUpdate\r\n"), std::string::npos);
    EXPECT_NE(requests[0].find("Content-Type: application/x-www-form-urlencoded\r\n"),
              std::string::npos);
    EXPECT_EQ(requests[0].find("Content-Type:"), requests[0].rfind("Content-Type:")) << "replaced";
    EXPECT_NE(requests[0].find("Content-Length: 43\r\n"), std::string::npos);
    EXPECT_EQ(requests[0].substr(requests[0].find("\r\n\r\n") + 4),
              "ProgName=Nodara 2.0 QX&Build=190&Language=0");
}

TEST_F(WinInetTest, AnswersOfEveryShapeAreReadWhole)
{
    const struct
    {
        const char* name;
        std::string answer;
        std::string status;
        std::string body;
    } cases[] = {
        {"with a length", "HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\nhello world", "200",
         "hello world"},
        {"chunked",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n"
         "0\r\n\r\n",
         "200", "hello world"},
        {"until the connection closes", "HTTP/1.0 200 OK\r\n\r\nhttp://example.org/new", "200",
         "http://example.org/new"},
        {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone", "404", "gone"},
        {"empty", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", "200", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.Answer(c.answer);
        HINTERNET request = Get("/check");
        ASSERT_TRUE(HttpSendRequestA(request, nullptr, 0, nullptr, 0));
        EXPECT_EQ(Query(request, HTTP_QUERY_STATUS_CODE), c.status);
        EXPECT_EQ(ReadAll(request), c.body);
        DWORD available = 99;
        EXPECT_TRUE(InternetQueryDataAvailable(request, &available, 0, 0));
        EXPECT_EQ(available, 0u);
        InternetCloseHandle(request);
    }
}

TEST_F(WinInetTest, HeadersAreFoundByLevelNameAndIndex)
{
    m_server.Answer("HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\nX-Tag: one\r\n"
                    "x-tag: two\r\nContent-Length: 0\r\n\r\n");
    HINTERNET request = Get("/");
    ASSERT_TRUE(HttpSendRequestA(request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(Query(request, HTTP_QUERY_STATUS_TEXT), "Not Found");
    EXPECT_EQ(Query(request, HTTP_QUERY_CONTENT_TYPE), "text/plain");
    EXPECT_EQ(Query(request, HTTP_QUERY_VERSION), "HTTP/1.1");

    DWORD number = 0, size = sizeof number;
    ASSERT_TRUE(HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &number,
                               &size, nullptr));
    EXPECT_EQ(number, 404u);

    // Repeated headers, one at a time.
    DWORD index = 0;
    std::vector<std::string> tags;
    for (;;) {
        char name[64] = "X-TAG";
        DWORD length = sizeof name;
        if (!HttpQueryInfoA(request, HTTP_QUERY_CUSTOM, name, &length, &index))
            break;
        tags.emplace_back(name, length);
    }
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HTTP_HEADER_NOT_FOUND));
    EXPECT_EQ(tags, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(Query(request, HTTP_QUERY_LOCATION), "<error 12150>");

    char tooSmall[3];
    DWORD length = sizeof tooSmall;
    EXPECT_FALSE(HttpQueryInfoA(request, HTTP_QUERY_CONTENT_TYPE, tooSmall, &length, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(length, 11u);
    InternetCloseHandle(request);
}

TEST_F(WinInetTest, FailuresAreReportedWithTheirErrors)
{
    // Nothing listens on a port this process just gave back.
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof addr;
    bind(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    getsockname(probe, reinterpret_cast<sockaddr*>(&addr), &size);
    close(probe);
    HINTERNET closed = InternetConnectA(m_session, "127.0.0.1", ntohs(addr.sin_port), nullptr,
                                        nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    HINTERNET request = HttpOpenRequestA(closed, "POST", "x", "HTTP/1.0", nullptr, nullptr, 0, 0);
    ASSERT_NE(request, nullptr);
    EXPECT_FALSE(HttpSendRequestA(request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_CANNOT_CONNECT));
    DWORD read = 0;
    char byte;
    EXPECT_FALSE(InternetReadFile(request, &byte, 1, &read));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_INCORRECT_HANDLE_STATE));
    InternetCloseHandle(request);
    InternetCloseHandle(closed);

    m_server.Answer("this is no HTTP\r\n\r\n");
    request = Get("/");
    EXPECT_FALSE(HttpSendRequestA(request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HTTP_INVALID_SERVER_RESPONSE));

    // Handles of the wrong kind, or none, are refused rather than followed.
    EXPECT_EQ(HttpOpenRequestA(m_session, "GET", "/", nullptr, nullptr, nullptr, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_INCORRECT_HANDLE_TYPE));
    EXPECT_TRUE(InternetCloseHandle(request));
    EXPECT_FALSE(InternetCloseHandle(request));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(HttpSendRequestA(request, nullptr, 0, nullptr, 0));
}

std::string Redirect(int status, const std::string& to)
{
    return "HTTP/1.1 " + std::to_string(status) + " Moved\r\nLocation: " + to
           + "\r\nContent-Length: 5\r\n\r\nmoved";
}

std::string Verb(const std::string& request)
{
    return request.substr(0, request.find(' '));
}

std::string Body(const std::string& request)
{
    return request.substr(request.find("\r\n\r\n") + 4);
}

TEST_F(WinInetTest, RedirectsAreFollowedAsTheirStatusSays)
{
    const struct
    {
        int status;
        const char* verb;
        const char* verbAfter;
        bool bodyKept;
    } cases[] = {
        {301, "GET", "GET", false},  {302, "GET", "GET", false},   {303, "GET", "GET", false},
        {307, "GET", "GET", false},  {308, "GET", "GET", false},   {301, "POST", "GET", false},
        {302, "POST", "GET", false}, {303, "POST", "GET", false},  {307, "POST", "POST", true},
        {308, "POST", "POST", true}, {303, "HEAD", "HEAD", false}, {303, "PUT", "GET", false},
    };
    m_server.Answer("/new?x=1", "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nhere");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.verb);
        m_server.Answer("/old", Redirect(c.status, "/new?x=1"));
        const size_t before = m_server.Requests().size();
        HINTERNET request =
            HttpOpenRequestA(m_connection, c.verb, "/old", nullptr, nullptr, nullptr, 0, 0);
        std::string body = "a=1";
        const bool withBody = std::string(c.verb) != "GET" && std::string(c.verb) != "HEAD";
        ASSERT_TRUE(HttpSendRequestA(request, nullptr, 0, withBody ? body.data() : nullptr,
                                     withBody ? 3 : 0));
        EXPECT_EQ(Query(request, HTTP_QUERY_STATUS_CODE), "200");
        EXPECT_EQ(ReadAll(request), std::string(c.verb) == "HEAD" ? "" : "here");
        InternetCloseHandle(request);

        const auto requests = m_server.Requests();
        ASSERT_EQ(requests.size(), before + 2);
        const std::string& second = requests.back();
        EXPECT_EQ(second.rfind(std::string(c.verbAfter) + " /new?x=1 HTTP/1.1\r\n", 0), 0u)
            << second;
        EXPECT_EQ(Body(second), c.bodyKept ? "a=1" : "");
        const std::string host = "Host: 127.0.0.1:" + std::to_string(m_server.Port()) + "\r\n";
        EXPECT_NE(second.find(host), std::string::npos);
    }
}

TEST_F(WinInetTest, RedirectsStopWhereTheFlagsOrTheAnswerSay)
{
    LoopbackServer other;
    const std::string elsewhere = "http://127.0.0.1:" + std::to_string(other.Port()) + "/there";
    other.Answer("HTTP/1.0 200 OK\r\n\r\nthere");
    m_server.Answer("/away", Redirect(302, elsewhere));
    m_server.Answer("/loop", Redirect(302, "/loop"));
    m_server.Answer("/nowhere", "HTTP/1.1 302 Found\r\nContent-Length: 0\r\n\r\n");
    m_server.Answer("/ftp", Redirect(301, "ftp://127.0.0.1/file"));
    m_server.Answer("/notmodified", "HTTP/1.1 304 Not Modified\r\nLocation: /x\r\n\r\n");

    const struct
    {
        const char* name;
        const char* object;
        DWORD flags;
        BOOL sent;
        DWORD error;
        const char* status;
        const char* body;
    } cases[] = {
        {"to another server", "/away", 0, TRUE, 0, "200", "there"},
        {"not followed when told", "/away", INTERNET_FLAG_NO_AUTO_REDIRECT, TRUE, 0, "302",
         "moved"},
        {"a loop ends in an error", "/loop", 0, FALSE, ERROR_HTTP_REDIRECT_FAILED, nullptr,
         nullptr},
        {"without a place the answer stays", "/nowhere", 0, TRUE, 0, "302", ""},
        {"to another scheme the answer stays", "/ftp", 0, TRUE, 0, "301", "moved"},
        {"not a redirect", "/notmodified", 0, TRUE, 0, "304", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HINTERNET request =
            HttpOpenRequestA(m_connection, "GET", c.object, nullptr, nullptr, nullptr, c.flags, 0);
        SetLastError(0);
        EXPECT_EQ(HttpSendRequestA(request, nullptr, 0, nullptr, 0), c.sent);
        if (!c.sent)
            EXPECT_EQ(GetLastError(), c.error);
        else {
            EXPECT_EQ(Query(request, HTTP_QUERY_STATUS_CODE), c.status);
            EXPECT_EQ(ReadAll(request), c.body);
        }
        InternetCloseHandle(request);
    }
    // The other server got the request as its own: its host, and none of the caller's credentials.
    ASSERT_EQ(other.Requests().size(), 1u);
    HINTERNET request = Get("/away");
    ASSERT_TRUE(HttpAddRequestHeadersA(request, "Authorization: Basic c2VjcmV0",
                                       static_cast<DWORD>(-1), HTTP_ADDREQ_FLAG_ADD));
    ASSERT_TRUE(HttpSendRequestA(request, nullptr, 0, nullptr, 0));
    InternetCloseHandle(request);
    const std::string there = other.Requests().back();
    EXPECT_NE(there.find("Host: 127.0.0.1:" + std::to_string(other.Port()) + "\r\n"),
              std::string::npos);
    EXPECT_EQ(there.find("Authorization"), std::string::npos) << there;
    EXPECT_NE(m_server.Requests().back().find("Authorization: Basic c2VjcmV0"), std::string::npos);
}

/// A TLS server on 127.0.0.1 with the test's own certificate: answers each connection with one
/// canned answer and keeps the requests it got.
class TlsServer
{
public:
    TlsServer()
    {
        QFile cert(NODARA_WININET_DATA_DIR "/loopback.crt");
        QFile key(NODARA_WININET_DATA_DIR "/loopback.key");
        if (!cert.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
            return;
        m_cert = QSslCertificate(cert.readAll());
        m_key = QSslKey(key.readAll(), QSsl::Rsa);
        std::promise<INTERNET_PORT> port;
        auto listening = port.get_future();
        m_thread = std::thread([this, &port] { Serve(port); });
        m_port = listening.get();
    }
    ~TlsServer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    INTERNET_PORT Port() const { return m_port; }
    const QSslCertificate& Certificate() const { return m_cert; }
    void Answer(std::string answer)
    {
        std::lock_guard lock(m_mutex);
        m_answer = std::move(answer);
    }
    std::vector<std::string> Requests()
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    // Keeps the accepted sockets' descriptors, for QSslSocket to take over.
    class Listener : public QTcpServer
    {
    public:
        std::vector<qintptr> m_accepted;

    protected:
        void incomingConnection(qintptr descriptor) override { m_accepted.push_back(descriptor); }
    };

    // Every socket object lives on this thread, which waits on them without an event loop.
    void Serve(std::promise<INTERNET_PORT>& port)
    {
        Listener listener;
        port.set_value(listener.listen(QHostAddress::LocalHost) ? listener.serverPort() : 0);
        while (!m_stop) {
            listener.waitForNewConnection(50);
            std::vector<qintptr> accepted;
            accepted.swap(listener.m_accepted);
            for (const qintptr descriptor : accepted)
                Talk(descriptor);
        }
    }

    void Talk(qintptr descriptor)
    {
        QSslSocket socket;
        socket.setSocketDescriptor(descriptor);
        socket.setLocalCertificate(m_cert);
        socket.setPrivateKey(m_key);
        socket.startServerEncryption();
        if (!socket.waitForEncrypted(5000))
            return; // a client that refused the certificate
        std::string request;
        // The request may have come with the handshake's last flight.
        for (;;) {
            request += socket.readAll().toStdString();
            if (request.find("\r\n\r\n") != std::string::npos || !socket.waitForReadyRead(5000))
                break;
        }
        std::string answer;
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(request);
            answer = m_answer;
        }
        socket.write(answer.data(), static_cast<qint64>(answer.size()));
        while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(5000)) {
        }
        socket.disconnectFromHost();
        if (socket.state() != QAbstractSocket::UnconnectedState)
            socket.waitForDisconnected(1000);
    }

    QSslCertificate m_cert;
    QSslKey m_key;
    INTERNET_PORT m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::string m_answer = "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nsecret";
    std::vector<std::string> m_requests;
};

class WinInetTlsTest : public WinInetTest
{
protected:
    void SetUp() override
    {
        WinInetTest::SetUp();
        if (!QSslSocket::supportsSsl())
            GTEST_SKIP() << "no TLS library";
        ASSERT_NE(m_tls.Port(), 0);
        ASSERT_FALSE(m_tls.Certificate().isNull());
        m_secure = InternetConnectA(m_session, "127.0.0.1", m_tls.Port(), nullptr, nullptr,
                                    INTERNET_SERVICE_HTTP, 0, 0);
    }
    void TearDown() override
    {
        InternetCloseHandle(m_secure);
        QSslConfiguration::setDefaultConfiguration(m_saved);
        WinInetTest::TearDown();
    }

    void Trust()
    {
        QSslConfiguration trusting = m_saved;
        trusting.addCaCertificate(m_tls.Certificate());
        QSslConfiguration::setDefaultConfiguration(trusting);
    }

    TlsServer m_tls;
    HINTERNET m_secure = nullptr;
    const QSslConfiguration m_saved = QSslConfiguration::defaultConfiguration();
};

TEST_F(WinInetTlsTest, SecureRequestsGoOverTlsToATrustedServerOnly)
{
    // Not trusted yet: refused for its certificate, and nothing was sent.
    HINTERNET request = HttpOpenRequestA(m_secure, "GET", "/check", nullptr, nullptr, nullptr,
                                         INTERNET_FLAG_SECURE, 0);
    EXPECT_FALSE(HttpSendRequestA(request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_INVALID_CA));
    EXPECT_TRUE(m_tls.Requests().empty());

    Trust();
    ASSERT_TRUE(HttpSendRequestA(request, nullptr, 0, nullptr, 0)) << GetLastError();
    EXPECT_EQ(Query(request, HTTP_QUERY_STATUS_CODE), "200");
    EXPECT_EQ(ReadAll(request), "secret");
    InternetCloseHandle(request);
    ASSERT_EQ(m_tls.Requests().size(), 1u);
    EXPECT_EQ(m_tls.Requests()[0].rfind("GET /check HTTP/1.1\r\n", 0), 0u);
    EXPECT_NE(m_tls.Requests()[0].find("Host: 127.0.0.1:" + std::to_string(m_tls.Port())),
              std::string::npos);
}

TEST_F(WinInetTlsTest, RedirectsMoveUpToTlsButNotDownUnlessAllowed)
{
    Trust();
    const std::string secure = "https://127.0.0.1:" + std::to_string(m_tls.Port()) + "/safe";
    const std::string plain = "http://127.0.0.1:" + std::to_string(m_server.Port()) + "/plain";
    m_server.Answer("/up", Redirect(301, secure));
    m_server.Answer("/plain", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nplain");

    HINTERNET up = Get("/up");
    ASSERT_TRUE(HttpSendRequestA(up, nullptr, 0, nullptr, 0)) << GetLastError();
    EXPECT_EQ(ReadAll(up), "secret");
    InternetCloseHandle(up);
    ASSERT_EQ(m_tls.Requests().size(), 1u);
    EXPECT_EQ(m_tls.Requests()[0].rfind("GET /safe HTTP/1.1\r\n", 0), 0u);

    m_tls.Answer(Redirect(302, plain));
    HINTERNET down =
        HttpOpenRequestA(m_secure, "GET", "/x", nullptr, nullptr, nullptr, INTERNET_FLAG_SECURE, 0);
    EXPECT_FALSE(HttpSendRequestA(down, nullptr, 0, nullptr, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR));
    InternetCloseHandle(down);
    down = HttpOpenRequestA(m_secure, "GET", "/x", nullptr, nullptr, nullptr,
                            INTERNET_FLAG_SECURE | INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP, 0);
    ASSERT_TRUE(HttpSendRequestA(down, nullptr, 0, nullptr, 0)) << GetLastError();
    EXPECT_EQ(ReadAll(down), "plain");
    InternetCloseHandle(down);
}

TEST(InternetUrl, CanonicalFormsFollowTheFlags)
{
    const struct
    {
        const char* url;
        DWORD flags;
        const char* expected;
    } cases[] = {
        {"http://host/a b/./c/../d.htm", 0, "http://host/a%20b/d.htm"},
        {"Seite 1 <neu>.htm", ICU_BROWSER_MODE | ICU_NO_META, "Seite%201%20%3Cneu%3E.htm"},
        {"a/../b.htm?x y#z w", ICU_BROWSER_MODE | ICU_NO_META, "a/../b.htm?x y#z w"},
        {"a/../b.htm?x y", 0, "b.htm?x%20y"},
        {"Über.htm", ICU_BROWSER_MODE | ICU_NO_META, "%C3%9Cber.htm"},
        {"100%.htm", 0, "100%.htm"},
        {"100%.htm", ICU_ENCODE_PERCENT, "100%25.htm"},
        {"a%20b.htm", ICU_DECODE | ICU_NO_ENCODE, "a b.htm"},
        {"a b<c>.htm", ICU_ENCODE_SPACES_ONLY, "a%20b<c>.htm"},
        {"../up/./x.htm", 0, "../up/x.htm"},
        {"", ICU_BROWSER_MODE | ICU_NO_META, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        char buffer[256];
        DWORD length = sizeof buffer;
        ASSERT_TRUE(InternetCanonicalizeUrlA(c.url, buffer, &length, c.flags));
        EXPECT_STREQ(buffer, c.expected);
        EXPECT_EQ(length, std::strlen(c.expected));
    }
    char small[4];
    DWORD length = sizeof small;
    EXPECT_FALSE(InternetCanonicalizeUrlA("page 1.htm", small, &length, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(length, 13u);
}

TEST(InternetUrl, CrackingGivesThePartsAsPointersOrCopies)
{
    const char* url = "https://ann:secret@updates.example.org:8443/check/now.asp?b=190#top";
    URL_COMPONENTSA parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwSchemeLength = parts.dwHostNameLength = parts.dwUserNameLength = 1;
    parts.dwPasswordLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = 1;
    ASSERT_TRUE(InternetCrackUrlA(url, 0, 0, &parts));
    auto part = [](LPSTR text, DWORD length) { return std::string(text, length); };
    EXPECT_EQ(part(parts.lpszScheme, parts.dwSchemeLength), "https");
    EXPECT_EQ(parts.nScheme, INTERNET_SCHEME_HTTPS);
    EXPECT_EQ(part(parts.lpszUserName, parts.dwUserNameLength), "ann");
    EXPECT_EQ(part(parts.lpszPassword, parts.dwPasswordLength), "secret");
    EXPECT_EQ(part(parts.lpszHostName, parts.dwHostNameLength), "updates.example.org");
    EXPECT_EQ(parts.nPort, 8443);
    EXPECT_EQ(part(parts.lpszUrlPath, parts.dwUrlPathLength), "/check/now.asp");
    EXPECT_EQ(part(parts.lpszExtraInfo, parts.dwExtraInfoLength), "?b=190#top");

    char host[64], path[64];
    URL_COMPONENTSA copies{};
    copies.dwStructSize = sizeof copies;
    copies.lpszHostName = host;
    copies.dwHostNameLength = sizeof host;
    copies.lpszUrlPath = path;
    copies.dwUrlPathLength = sizeof path;
    ASSERT_TRUE(InternetCrackUrlA("http://example.org/a%20b.htm", 0, ICU_DECODE, &copies));
    EXPECT_STREQ(host, "example.org");
    EXPECT_STREQ(path, "/a b.htm");
    EXPECT_EQ(copies.nPort, INTERNET_DEFAULT_HTTP_PORT);

    EXPECT_FALSE(InternetCrackUrlA("no scheme here", 0, 0, &copies));
}

} // namespace
