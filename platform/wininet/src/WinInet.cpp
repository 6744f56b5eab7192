// Sessions, connections and requests over Qt's sockets: one HTTP/1.x exchange per hop, read
// whole into memory, on the calling thread without an event loop (the update check runs on a
// worker thread of its own). Redirects are followed unless the request's flags say otherwise.

#include "wininet.h"

#include "UrlText.h"

#include <errhandlingapi.h>
#include <winerror.h>

#include <QByteArray>
#include <QLoggingCategory>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>
#include <QSslSocket>
#include <QTcpSocket>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcInternet, "nodara.platform.wininet")

namespace {

constexpr int kConnectTimeoutMs = 60000;
constexpr int kReceiveTimeoutMs = 30000;
constexpr qint64 kMaxAnswer = qint64{256} << 20; // no answer of ours comes near this
constexpr int kMaxRedirects = 10;                // a loop between two servers ends here

enum class Kind { Session, Connection, Request };

struct Handle
{
    explicit Handle(Kind kind)
        : m_kind(kind)
    {}
    virtual ~Handle() = default;
    Kind m_kind;
};

struct Session : Handle
{
    Session()
        : Handle(Kind::Session)
    {}
    std::string m_agent;
    DWORD m_access = INTERNET_OPEN_TYPE_PRECONFIG;
    std::string m_proxy; // "host:port" with INTERNET_OPEN_TYPE_PROXY
};

struct Connection : Handle
{
    Connection()
        : Handle(Kind::Connection)
    {}
    std::shared_ptr<const Session> m_session; // a copy: the session may be closed first
    std::string m_host;
    INTERNET_PORT m_port = 0;
};

using Headers = std::vector<std::pair<std::string, std::string>>;

// Where one hop of a request goes: the connection's server first, then each redirect's.
struct Target
{
    std::string host;
    INTERNET_PORT port = 0;
    bool secure = false;
    std::string object;
    bool sameServer = true; // as the connection's: the caller's Host and credentials apply
};

struct Request : Handle
{
    Request()
        : Handle(Kind::Request)
    {}
    std::shared_ptr<const Connection> m_connection;
    std::string m_verb;
    std::string m_object;
    std::string m_version;
    DWORD m_flags = 0;
    Headers m_headers; // added by the caller, sent as given

    bool m_sent = false;
    std::string m_statusLine;
    std::string m_answerVersion;
    int m_status = 0;
    std::string m_statusText;
    Headers m_answerHeaders;
    std::string m_body;
    size_t m_read = 0;
};

// Every handle given out, so a stale or foreign one is refused rather than followed.
struct Table
{
    std::mutex m_mutex;
    std::set<Handle*> m_live;
};

Table& Handles()
{
    static auto* table = new Table;
    return *table;
}

HINTERNET Register(std::unique_ptr<Handle> handle)
{
    std::lock_guard lock(Handles().m_mutex);
    Handle* raw = handle.release();
    Handles().m_live.insert(raw);
    return raw;
}

template <typename T> T* Lookup(HINTERNET h, Kind kind)
{
    std::lock_guard lock(Handles().m_mutex);
    auto* handle = static_cast<Handle*>(h);
    if (!h || !Handles().m_live.count(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (handle->m_kind != kind) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
        return nullptr;
    }
    return static_cast<T*>(handle);
}

bool SameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x))
                      == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

/// "Name: value" lines, CR LF or LF between them.
bool ParseHeaderLines(const std::string& text, Headers& out)
{
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        pos = end + 1;
        if (line.empty())
            continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0)
            return false;
        out.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    }
    return true;
}

std::string HeaderText(LPCSTR headers, DWORD length)
{
    if (!headers)
        return {};
    return length == static_cast<DWORD>(-1) ? std::string(headers) : std::string(headers, length);
}

bool AddHeaders(Request& request, const std::string& text, DWORD modifiers)
{
    Headers lines;
    if (!ParseHeaderLines(text, lines)) {
        SetLastError(ERROR_HTTP_INVALID_HEADER);
        return false;
    }
    for (auto& [name, value] : lines) {
        // Through a plain reference: not every compiler lets a lambda capture a structured binding.
        const auto& header = name;
        auto it = std::find_if(request.m_headers.begin(), request.m_headers.end(),
                               [&](const auto& h) { return SameName(h.first, header); });
        const bool exists = it != request.m_headers.end();
        if ((modifiers & HTTP_ADDREQ_FLAG_ADD_IF_NEW) && exists) {
            SetLastError(ERROR_HTTP_HEADER_ALREADY_EXISTS);
            return false;
        }
        if ((modifiers & HTTP_ADDREQ_FLAG_REPLACE) && exists) {
            if (value.empty())
                request.m_headers.erase(it);
            else
                it->second = value;
            continue;
        }
        if ((modifiers & HTTP_ADDREQ_FLAG_REPLACE) && !(modifiers & HTTP_ADDREQ_FLAG_ADD))
            continue; // replace only: nothing to replace
        request.m_headers.emplace_back(std::move(name), std::move(value));
    }
    return true;
}

// Where the request goes: the host itself, or a proxy that takes the whole URL.
struct Route
{
    std::string host;
    quint16 port = 0;
    bool viaProxy = false;
};

Route RouteFor(const Request& request, const Target& target)
{
    const Connection& connection = *request.m_connection;
    Route route{target.host, target.port, false};
    if (target.secure)
        return route; // tunnelling through a proxy is left to the desktop's direct route
    const Session& session = *connection.m_session;
    if (session.m_access == INTERNET_OPEN_TYPE_PROXY && !session.m_proxy.empty()) {
        const QUrl proxy = QUrl::fromUserInput(QString::fromStdString(session.m_proxy));
        route = {proxy.host().toStdString(), static_cast<quint16>(proxy.port(80)), true};
    } else if (session.m_access == INTERNET_OPEN_TYPE_PRECONFIG) {
        QUrl url;
        url.setScheme("http");
        url.setHost(QString::fromStdString(target.host));
        url.setPort(target.port);
        for (const QNetworkProxy& proxy :
             QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(url))) {
            if (proxy.type() == QNetworkProxy::HttpProxy) {
                route = {proxy.hostName().toStdString(), proxy.port(), true};
                break;
            }
            if (proxy.type() == QNetworkProxy::NoProxy
                || proxy.type() == QNetworkProxy::DefaultProxy)
                break;
        }
    }
    return route;
}

std::string HostHeader(const Target& target)
{
    const INTERNET_PORT standard =
        target.secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
    std::string host = target.host;
    if (host.find(':') != std::string::npos)
        host = "[" + host + "]";
    return target.port == standard ? host : host + ":" + std::to_string(target.port);
}

std::string RequestText(const Request& request, const Target& target, const std::string& verb,
                        const Route& route, size_t bodySize, const Headers& extra)
{
    const Connection& connection = *request.m_connection;
    std::string object = target.object;
    if (route.viaProxy)
        object = std::string(target.secure ? "https://" : "http://") + HostHeader(target) + object;
    std::string text = verb + " " + object + " " + request.m_version + "\r\n";
    Headers headers;
    headers.emplace_back("Host", HostHeader(target));
    if (!connection.m_session->m_agent.empty())
        headers.emplace_back("User-Agent", connection.m_session->m_agent);
    for (const Headers* list : {&request.m_headers, &extra})
        for (const auto& header : *list) {
            // Another server gets neither the caller's Host nor its credentials.
            if (!target.sameServer
                && (SameName(header.first, "Host") || SameName(header.first, "Authorization")))
                continue;
            auto it = std::find_if(headers.begin(), headers.end(),
                                   [&](const auto& h) { return SameName(h.first, header.first); });
            if (it != headers.end() && SameName(header.first, "Host"))
                it->second = header.second;
            else
                headers.push_back(header);
        }
    if (bodySize || verb == "POST" || verb == "PUT")
        headers.emplace_back("Content-Length", std::to_string(bodySize));
    if (request.m_flags & (INTERNET_FLAG_RELOAD | INTERNET_FLAG_PRAGMA_NOCACHE))
        headers.emplace_back("Pragma", "no-cache");
    // One exchange per request: the answer ends where the connection does.
    headers.emplace_back("Connection", "close");
    for (const auto& [name, value] : headers)
        text += name + ": " + value + "\r\n";
    return text + "\r\n";
}

class Exchange
{
public:
    explicit Exchange(QTcpSocket& socket)
        : m_socket(socket)
    {}

    bool Line(std::string& line)
    {
        while (!m_socket.canReadLine()) {
            if (m_socket.bytesAvailable() > 64 * 1024)
                return Fail(ERROR_HTTP_INVALID_SERVER_RESPONSE);
            if (!Wait())
                return false;
        }
        line = m_socket.readLine().toStdString();
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        return true;
    }

    bool Bytes(qint64 count, std::string& out)
    {
        while (count > 0) {
            if (!m_socket.bytesAvailable() && !Wait())
                return false;
            const QByteArray part = m_socket.read(count);
            out.append(part.constData(), static_cast<size_t>(part.size()));
            count -= part.size();
        }
        return true;
    }

    bool UntilClosed(std::string& out)
    {
        for (;;) {
            const QByteArray part = m_socket.readAll();
            out.append(part.constData(), static_cast<size_t>(part.size()));
            if (static_cast<qint64>(out.size()) > kMaxAnswer)
                return Fail(ERROR_HTTP_INVALID_SERVER_RESPONSE);
            if (m_socket.state() != QAbstractSocket::ConnectedState && !m_socket.bytesAvailable())
                return true;
            if (!m_socket.waitForReadyRead(kReceiveTimeoutMs)) {
                if (m_socket.error() == QAbstractSocket::RemoteHostClosedError
                    || m_socket.state() != QAbstractSocket::ConnectedState) {
                    const QByteArray rest = m_socket.readAll();
                    out.append(rest.constData(), static_cast<size_t>(rest.size()));
                    return true;
                }
                return Fail(ERROR_INTERNET_TIMEOUT);
            }
        }
    }

    bool Fail(DWORD error)
    {
        SetLastError(error);
        return false;
    }

private:
    bool Wait()
    {
        if (m_socket.waitForReadyRead(kReceiveTimeoutMs))
            return true;
        return Fail(m_socket.error() == QAbstractSocket::SocketTimeoutError
                        ? ERROR_INTERNET_TIMEOUT
                        : ERROR_INTERNET_CONNECTION_ABORTED);
    }

    QTcpSocket& m_socket;
};

bool ReceiveAnswer(QTcpSocket& socket, Request& request, const std::string& verb)
{
    Exchange exchange(socket);
    std::string line;
    if (!exchange.Line(line))
        return false;
    // "HTTP/1.1 200 OK"
    if (line.rfind("HTTP/", 0) != 0 || line.size() < 12 || line[8] != ' ')
        return exchange.Fail(ERROR_HTTP_INVALID_SERVER_RESPONSE);
    request.m_statusLine = line;
    request.m_answerVersion = line.substr(0, 8);
    request.m_status = std::atoi(line.c_str() + 9);
    if (request.m_status < 100 || request.m_status > 999)
        return exchange.Fail(ERROR_HTTP_INVALID_SERVER_RESPONSE);
    request.m_statusText = line.size() > 13 ? line.substr(13) : std::string();
    for (;;) {
        if (!exchange.Line(line))
            return false;
        if (line.empty())
            break;
        if (request.m_answerHeaders.size() > 1000
            || !ParseHeaderLines(line, request.m_answerHeaders))
            return exchange.Fail(ERROR_HTTP_INVALID_SERVER_RESPONSE);
    }
    if (verb == "HEAD" || request.m_status == 204 || request.m_status == 304
        || request.m_status < 200)
        return true;
    auto header = [&](const char* name) -> const std::string* {
        for (const auto& h : request.m_answerHeaders)
            if (SameName(h.first, name))
                return &h.second;
        return nullptr;
    };
    if (const std::string* encoding = header("Transfer-Encoding");
        encoding && encoding->find("chunked") != std::string::npos) {
        for (;;) {
            if (!exchange.Line(line))
                return false;
            char* end = nullptr;
            const long long size = std::strtoll(line.c_str(), &end, 16);
            if (end == line.c_str() || size < 0
                || static_cast<qint64>(request.m_body.size()) + size > kMaxAnswer)
                return exchange.Fail(ERROR_HTTP_INVALID_SERVER_RESPONSE);
            if (size == 0)
                return true; // trailers are not read: the connection closes anyway
            if (!exchange.Bytes(size, request.m_body) || !exchange.Line(line))
                return false;
        }
    }
    if (const std::string* length = header("Content-Length")) {
        char* end = nullptr;
        const long long size = std::strtoll(length->c_str(), &end, 10);
        if (end == length->c_str() || size < 0 || size > kMaxAnswer)
            return exchange.Fail(ERROR_HTTP_INVALID_SERVER_RESPONSE);
        return exchange.Bytes(size, request.m_body);
    }
    return exchange.UntilClosed(request.m_body);
}

/// Why a TLS handshake failed, as WinINet names it.
DWORD HandshakeError(const QSslSocket& socket)
{
    for (const QSslError& e : socket.sslHandshakeErrors()) {
        switch (e.error()) {
        case QSslError::HostNameMismatch:
            return ERROR_INTERNET_SEC_CERT_CN_INVALID;
        case QSslError::CertificateExpired:
        case QSslError::CertificateNotYetValid:
            return ERROR_INTERNET_SEC_CERT_DATE_INVALID;
        case QSslError::SelfSignedCertificate:
        case QSslError::SelfSignedCertificateInChain:
        case QSslError::UnableToGetLocalIssuerCertificate:
        case QSslError::UnableToGetIssuerCertificate:
        case QSslError::UnableToVerifyFirstCertificate:
        case QSslError::CertificateUntrusted:
            return ERROR_INTERNET_INVALID_CA;
        default:
            break;
        }
    }
    return socket.error() == QAbstractSocket::HostNotFoundError ? ERROR_INTERNET_NAME_NOT_RESOLVED
                                                                : ERROR_INTERNET_CANNOT_CONNECT;
}

/// One exchange with one server; the answer replaces the request's last one.
bool SendOnce(Request& request, const Target& target, const std::string& verb, const Headers& extra,
              const std::string& body)
{
    const Route route = RouteFor(request, target);
    std::unique_ptr<QTcpSocket> socket;
    if (target.secure) {
        if (!QSslSocket::supportsSsl()) {
            SetLastError(ERROR_INTERNET_CANNOT_CONNECT);
            return false;
        }
        auto ssl = std::make_unique<QSslSocket>();
        ssl->setProxy(QNetworkProxy::NoProxy);
        ssl->connectToHostEncrypted(QString::fromStdString(route.host), route.port);
        if (!ssl->waitForEncrypted(kConnectTimeoutMs)) {
            qCDebug(lcInternet) << "no TLS with" << route.host.c_str() << route.port
                                << ssl->errorString();
            SetLastError(HandshakeError(*ssl));
            return false;
        }
        socket = std::move(ssl);
    } else {
        socket = std::make_unique<QTcpSocket>();
        socket->setProxy(QNetworkProxy::NoProxy); // a proxy is spoken to in HTTP, not tunnelled
        socket->connectToHost(QString::fromStdString(route.host), route.port);
        if (!socket->waitForConnected(kConnectTimeoutMs)) {
            const bool unknownHost = socket->error() == QAbstractSocket::HostNotFoundError;
            qCDebug(lcInternet) << "cannot reach" << route.host.c_str() << route.port
                                << socket->errorString();
            SetLastError(unknownHost ? ERROR_INTERNET_NAME_NOT_RESOLVED
                                     : ERROR_INTERNET_CANNOT_CONNECT);
            return false;
        }
    }
    const std::string text = RequestText(request, target, verb, route, body.size(), extra) + body;
    qint64 written = 0;
    while (written < static_cast<qint64>(text.size())) {
        const qint64 n = socket->write(text.data() + written, text.size() - written);
        if (n < 0) {
            SetLastError(ERROR_INTERNET_CONNECTION_ABORTED);
            return false;
        }
        written += n;
    }
    while (socket->bytesToWrite() > 0) {
        if (!socket->waitForBytesWritten(kReceiveTimeoutMs)) {
            SetLastError(ERROR_INTERNET_CONNECTION_ABORTED);
            return false;
        }
    }
    request.m_answerHeaders.clear();
    request.m_body.clear();
    request.m_read = 0;
    const bool ok = ReceiveAnswer(*socket, request, verb);
    socket->abort();
    return ok;
}

const std::string* AnswerHeader(const Request& request, const char* name)
{
    for (const auto& h : request.m_answerHeaders)
        if (SameName(h.first, name))
            return &h.second;
    return nullptr;
}

/// Sends the request and follows the answer's redirects: 301, 302 and 303 turn a POST into a
/// GET without its body, 307 and 308 repeat it as it was. An answer that names no usable place
/// is kept as it is; a secure request is not sent on in plain text unless its flags allow it.
bool Send(Request& request, const Headers& extra, std::string body)
{
    const Connection& connection = *request.m_connection;
    Target target{connection.m_host, connection.m_port,
                  (request.m_flags & INTERNET_FLAG_SECURE) != 0, request.m_object, true};
    std::string verb = request.m_verb;
    for (int hop = 0;; ++hop) {
        if (!SendOnce(request, target, verb, extra, body))
            return false;
        const int status = request.m_status;
        if ((request.m_flags & INTERNET_FLAG_NO_AUTO_REDIRECT)
            || (status != 301 && status != 302 && status != 303 && status != 307 && status != 308))
            return true;
        const std::string* location = AnswerHeader(request, "Location");
        if (!location || location->empty())
            return true;
        QUrl here;
        here.setScheme(target.secure ? "https" : "http");
        here.setHost(QString::fromStdString(target.host));
        here.setPort(target.port);
        const QUrl next =
            here.resolved(QUrl(QString::fromStdString(*location), QUrl::TolerantMode));
        const QString scheme = next.scheme().toLower();
        if (!next.isValid() || next.host().isEmpty() || (scheme != "http" && scheme != "https"))
            return true;
        if (hop == kMaxRedirects) {
            SetLastError(ERROR_HTTP_REDIRECT_FAILED);
            return false;
        }
        const bool secure = scheme == "https";
        if (target.secure && !secure
            && !(request.m_flags & INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP)) {
            SetLastError(ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR);
            return false;
        }
        if (status == 303 ? verb != "HEAD" : ((status == 301 || status == 302) && verb == "POST")) {
            verb = "GET";
            body.clear();
        }
        Target to;
        to.host = next.host().toStdString();
        to.secure = secure;
        to.port = static_cast<INTERNET_PORT>(
            next.port(secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT));
        QByteArray object =
            next.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
        to.object = object.isEmpty() ? "/" : object.toStdString();
        to.sameServer = target.sameServer && SameName(to.host, target.host)
                        && to.port == target.port && to.secure == target.secure;
        target = std::move(to);
    }
}

// The header names of the query levels this layer answers.
const char* LevelName(DWORD level)
{
    switch (level) {
    case HTTP_QUERY_CONTENT_TYPE:
        return "Content-Type";
    case HTTP_QUERY_CONTENT_LENGTH:
        return "Content-Length";
    case HTTP_QUERY_DATE:
        return "Date";
    case HTTP_QUERY_LAST_MODIFIED:
        return "Last-Modified";
    case HTTP_QUERY_LOCATION:
        return "Location";
    case HTTP_QUERY_SERVER:
        return "Server";
    default:
        return nullptr;
    }
}

bool FindHeader(const Headers& headers, const std::string& name, DWORD* pIndex, std::string& value)
{
    DWORD wanted = pIndex ? *pIndex : 0;
    for (const auto& h : headers) {
        if (!SameName(h.first, name))
            continue;
        if (wanted-- == 0) {
            value = h.second;
            if (pIndex)
                ++*pIndex;
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" {

HINTERNET InternetOpenA(LPCSTR lpszAgent, DWORD dwAccessType, LPCSTR lpszProxy, LPCSTR, DWORD)
{
    if (dwAccessType != INTERNET_OPEN_TYPE_PRECONFIG && dwAccessType != INTERNET_OPEN_TYPE_DIRECT
        && dwAccessType != INTERNET_OPEN_TYPE_PROXY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto session = std::make_unique<Session>();
    session->m_agent = lpszAgent ? lpszAgent : "";
    session->m_access = dwAccessType;
    if (dwAccessType == INTERNET_OPEN_TYPE_PROXY) {
        // "http=host:port host2:port" lists: the first entry is the one used.
        std::string proxy = lpszProxy ? lpszProxy : "";
        proxy = proxy.substr(0, proxy.find_first_of(" ;"));
        if (const size_t eq = proxy.find('='); eq != std::string::npos)
            proxy = proxy.substr(eq + 1);
        if (proxy.empty()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        session->m_proxy = proxy;
    }
    return Register(std::move(session));
}

HINTERNET InternetConnectA(HINTERNET hInternet, LPCSTR lpszServerName, INTERNET_PORT nServerPort,
                           LPCSTR, LPCSTR, DWORD dwService, DWORD dwFlags, DWORD_PTR)
{
    auto* session = Lookup<Session>(hInternet, Kind::Session);
    if (!session)
        return nullptr;
    if (dwService != INTERNET_SERVICE_HTTP) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    if (!lpszServerName || !*lpszServerName) {
        SetLastError(ERROR_INTERNET_INVALID_URL);
        return nullptr;
    }
    auto connection = std::make_unique<Connection>();
    {
        std::lock_guard lock(Handles().m_mutex);
        connection->m_session = std::make_shared<Session>(*session);
    }
    connection->m_host = lpszServerName;
    connection->m_port = nServerPort
                             ? nServerPort
                             : ((dwFlags & INTERNET_FLAG_SECURE) ? INTERNET_DEFAULT_HTTPS_PORT
                                                                 : INTERNET_DEFAULT_HTTP_PORT);
    return Register(std::move(connection));
}

HINTERNET HttpOpenRequestA(HINTERNET hConnect, LPCSTR lpszVerb, LPCSTR lpszObjectName,
                           LPCSTR lpszVersion, LPCSTR lpszReferrer, LPCSTR* lplpszAcceptTypes,
                           DWORD dwFlags, DWORD_PTR)
{
    auto* connection = Lookup<Connection>(hConnect, Kind::Connection);
    if (!connection)
        return nullptr;
    auto request = std::make_unique<Request>();
    {
        std::lock_guard lock(Handles().m_mutex);
        request->m_connection = std::make_shared<Connection>(*connection);
    }
    request->m_verb = lpszVerb && *lpszVerb ? lpszVerb : "GET";
    std::string object = lpszObjectName && *lpszObjectName ? lpszObjectName : "/";
    if (object.front() != '/')
        object.insert(object.begin(), '/');
    request->m_object = platform::wininet::EscapeUnsafe(object, false);
    request->m_version = lpszVersion && *lpszVersion ? lpszVersion : "HTTP/1.1";
    request->m_flags = dwFlags;
    if (lpszReferrer && *lpszReferrer)
        request->m_headers.emplace_back("Referer", lpszReferrer);
    std::string accept;
    for (LPCSTR* type = lplpszAcceptTypes; type && *type; ++type)
        accept += (accept.empty() ? "" : ", ") + std::string(*type);
    if (!accept.empty())
        request->m_headers.emplace_back("Accept", accept);
    return Register(std::move(request));
}

BOOL HttpAddRequestHeadersA(HINTERNET hRequest, LPCSTR lpszHeaders, DWORD dwHeadersLength,
                            DWORD dwModifiers)
{
    auto* request = Lookup<Request>(hRequest, Kind::Request);
    if (!request)
        return FALSE;
    if (!lpszHeaders) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return AddHeaders(*request, HeaderText(lpszHeaders, dwHeadersLength), dwModifiers) ? TRUE
                                                                                       : FALSE;
}

BOOL HttpSendRequestA(HINTERNET hRequest, LPCSTR lpszHeaders, DWORD dwHeadersLength,
                      LPVOID lpOptional, DWORD dwOptionalLength)
{
    auto* request = Lookup<Request>(hRequest, Kind::Request);
    if (!request)
        return FALSE;
    Headers extra;
    if (!ParseHeaderLines(HeaderText(lpszHeaders, dwHeadersLength), extra)) {
        SetLastError(ERROR_HTTP_INVALID_HEADER);
        return FALSE;
    }
    std::string body = lpOptional && dwOptionalLength
                           ? std::string(static_cast<const char*>(lpOptional), dwOptionalLength)
                           : std::string();
    request->m_sent = false;
    if (!Send(*request, extra, std::move(body)))
        return FALSE;
    request->m_sent = true;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL HttpQueryInfoA(HINTERNET hRequest, DWORD dwInfoLevel, LPVOID lpBuffer,
                    LPDWORD lpdwBufferLength, LPDWORD lpdwIndex)
{
    auto* request = Lookup<Request>(hRequest, Kind::Request);
    if (!request)
        return FALSE;
    if (!lpdwBufferLength) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const DWORD level = dwInfoLevel & 0xFFFF;
    const bool ofRequest = (dwInfoLevel & HTTP_QUERY_FLAG_REQUEST_HEADERS) != 0;
    if (!ofRequest && !request->m_sent) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
        return FALSE;
    }
    const Headers& headers = ofRequest ? request->m_headers : request->m_answerHeaders;
    std::string value;
    bool found = true;
    switch (level) {
    case HTTP_QUERY_STATUS_CODE:
        found = !ofRequest;
        value = std::to_string(request->m_status);
        break;
    case HTTP_QUERY_STATUS_TEXT:
        found = !ofRequest;
        value = request->m_statusText;
        break;
    case HTTP_QUERY_VERSION:
        value = ofRequest ? request->m_version : request->m_answerVersion;
        break;
    case HTTP_QUERY_RAW_HEADERS:
    case HTTP_QUERY_RAW_HEADERS_CRLF: {
        const std::string separator =
            level == HTTP_QUERY_RAW_HEADERS ? std::string(1, '\0') : std::string("\r\n");
        value = ofRequest ? request->m_verb + " " + request->m_object + " " + request->m_version
                          : request->m_statusLine;
        value += separator;
        for (const auto& [name, text] : headers)
            value += name + ": " + text + separator;
        value += separator;
        break;
    }
    case HTTP_QUERY_CUSTOM:
        if (!lpBuffer) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        found = FindHeader(headers, static_cast<const char*>(lpBuffer), lpdwIndex, value);
        break;
    default:
        if (const char* name = LevelName(level))
            found = FindHeader(headers, name, lpdwIndex, value);
        else
            found = false;
        break;
    }
    if (!found) {
        SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
        return FALSE;
    }
    if (dwInfoLevel & HTTP_QUERY_FLAG_NUMBER) {
        char* end = nullptr;
        const unsigned long number = std::strtoul(value.c_str(), &end, 10);
        if (end == value.c_str()) {
            SetLastError(ERROR_HTTP_INVALID_HEADER);
            return FALSE;
        }
        if (!lpBuffer || *lpdwBufferLength < sizeof(DWORD)) {
            *lpdwBufferLength = sizeof(DWORD);
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        *static_cast<DWORD*>(lpBuffer) = static_cast<DWORD>(number);
        *lpdwBufferLength = sizeof(DWORD);
        return TRUE;
    }
    if (!lpBuffer || *lpdwBufferLength < value.size() + 1) {
        *lpdwBufferLength = static_cast<DWORD>(value.size() + 1);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(lpBuffer, value.c_str(), value.size() + 1);
    *lpdwBufferLength = static_cast<DWORD>(value.size());
    return TRUE;
}

BOOL InternetQueryDataAvailable(HINTERNET hFile, LPDWORD lpdwNumberOfBytesAvailable, DWORD,
                                DWORD_PTR)
{
    auto* request = Lookup<Request>(hFile, Kind::Request);
    if (!request)
        return FALSE;
    if (!request->m_sent) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
        return FALSE;
    }
    if (lpdwNumberOfBytesAvailable)
        *lpdwNumberOfBytesAvailable = static_cast<DWORD>(
            std::min<size_t>(request->m_body.size() - request->m_read, 0xFFFFFFFFu));
    return TRUE;
}

BOOL InternetReadFile(HINTERNET hFile, LPVOID lpBuffer, DWORD dwNumberOfBytesToRead,
                      LPDWORD lpdwNumberOfBytesRead)
{
    auto* request = Lookup<Request>(hFile, Kind::Request);
    if (!request)
        return FALSE;
    if (!lpdwNumberOfBytesRead || (!lpBuffer && dwNumberOfBytesToRead)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!request->m_sent) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
        return FALSE;
    }
    const size_t count =
        std::min<size_t>(dwNumberOfBytesToRead, request->m_body.size() - request->m_read);
    if (count)
        std::memcpy(lpBuffer, request->m_body.data() + request->m_read, count);
    request->m_read += count;
    *lpdwNumberOfBytesRead = static_cast<DWORD>(count);
    return TRUE;
}

BOOL InternetCloseHandle(HINTERNET hInternet)
{
    Handle* handle = nullptr;
    {
        std::lock_guard lock(Handles().m_mutex);
        auto it = Handles().m_live.find(static_cast<Handle*>(hInternet));
        if (it == Handles().m_live.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        handle = *it;
        Handles().m_live.erase(it);
    }
    delete handle;
    return TRUE;
}

BOOL InternetCanonicalizeUrlA(LPCSTR lpszUrl, LPSTR lpszBuffer, LPDWORD lpdwBufferLength,
                              DWORD dwFlags)
{
    if (!lpszUrl || !lpdwBufferLength) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string out;
    if (!platform::wininet::Canonicalize(lpszUrl, dwFlags, out)) {
        SetLastError(ERROR_INTERNET_INVALID_URL);
        return FALSE;
    }
    if (!lpszBuffer || *lpdwBufferLength < out.size() + 1) {
        *lpdwBufferLength = static_cast<DWORD>(out.size() + 1);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(lpszBuffer, out.c_str(), out.size() + 1);
    *lpdwBufferLength = static_cast<DWORD>(out.size());
    return TRUE;
}

BOOL InternetCrackUrlA(LPCSTR lpszUrl, DWORD dwUrlLength, DWORD dwFlags,
                       LPURL_COMPONENTSA lpUrlComponents)
{
    if (!lpszUrl || !lpUrlComponents || lpUrlComponents->dwStructSize < sizeof(URL_COMPONENTSA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string url = dwUrlLength ? std::string(lpszUrl, dwUrlLength) : std::string(lpszUrl);
    platform::wininet::UrlParts parts;
    if (!platform::wininet::Crack(url, parts)) {
        SetLastError(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
        return FALSE;
    }
    const bool decode = (dwFlags & ICU_DECODE) != 0;
    // Each part: a pointer into the caller's URL, or a copy into the caller's buffer.
    auto give = [&](LPSTR& text, DWORD& length, const platform::wininet::Span& span) {
        if (!text) {
            if (length) {
                text = span.length ? const_cast<LPSTR>(lpszUrl) + span.offset : nullptr;
                length = static_cast<DWORD>(span.length);
            }
            return true;
        }
        std::string value = url.substr(span.offset, span.length);
        if (decode)
            value = platform::wininet::Unescape(value);
        if (length < value.size() + 1) {
            length = static_cast<DWORD>(value.size() + 1);
            return false;
        }
        std::memcpy(text, value.c_str(), value.size() + 1);
        length = static_cast<DWORD>(value.size());
        return true;
    };
    URL_COMPONENTSA& c = *lpUrlComponents;
    bool fits = give(c.lpszScheme, c.dwSchemeLength, parts.scheme);
    fits = give(c.lpszHostName, c.dwHostNameLength, parts.host) && fits;
    fits = give(c.lpszUserName, c.dwUserNameLength, parts.user) && fits;
    fits = give(c.lpszPassword, c.dwPasswordLength, parts.password) && fits;
    fits = give(c.lpszUrlPath, c.dwUrlPathLength, parts.path) && fits;
    fits = give(c.lpszExtraInfo, c.dwExtraInfoLength, parts.extra) && fits;
    const std::string scheme = url.substr(parts.scheme.offset, parts.scheme.length);
    c.nScheme = SameName(scheme, "http")     ? INTERNET_SCHEME_HTTP
                : SameName(scheme, "https")  ? INTERNET_SCHEME_HTTPS
                : SameName(scheme, "ftp")    ? INTERNET_SCHEME_FTP
                : SameName(scheme, "file")   ? INTERNET_SCHEME_FILE
                : SameName(scheme, "mailto") ? INTERNET_SCHEME_MAILTO
                : SameName(scheme, "news")   ? INTERNET_SCHEME_NEWS
                                             : INTERNET_SCHEME_UNKNOWN;
    c.nPort = parts.port                           ? parts.port
              : c.nScheme == INTERNET_SCHEME_HTTPS ? INTERNET_DEFAULT_HTTPS_PORT
              : c.nScheme == INTERNET_SCHEME_HTTP  ? INTERNET_DEFAULT_HTTP_PORT
              : c.nScheme == INTERNET_SCHEME_FTP   ? INTERNET_PORT{21}
                                                   : INTERNET_PORT{0};
    if (!fits) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    return TRUE;
}
}
