#pragma once

#include <wininet_export.h>

// WinINet's HTTP requests and URL handling: a session, a connection to a host and requests on it,
// each a handle that InternetCloseHandle frees. A request is sent and its whole answer received
// by HttpSendRequest (HTTP and HTTPS, through the proxy the session names or the desktop's),
// then read from memory.

#include <minwindef.h>

typedef LPVOID HINTERNET;
typedef HINTERNET* LPHINTERNET;
typedef WORD INTERNET_PORT;

#define INTERNET_INVALID_PORT_NUMBER 0
#define INTERNET_DEFAULT_HTTP_PORT 80
#define INTERNET_DEFAULT_HTTPS_PORT 443

#define INTERNET_OPEN_TYPE_PRECONFIG 0
#define INTERNET_OPEN_TYPE_DIRECT 1
#define INTERNET_OPEN_TYPE_PROXY 3

#define INTERNET_SERVICE_FTP 1
#define INTERNET_SERVICE_GOPHER 2
#define INTERNET_SERVICE_HTTP 3

#define INTERNET_FLAG_RELOAD 0x80000000
#define INTERNET_FLAG_NO_CACHE_WRITE 0x04000000
#define INTERNET_FLAG_SECURE 0x00800000
#define INTERNET_FLAG_KEEP_CONNECTION 0x00400000
#define INTERNET_FLAG_NO_AUTO_REDIRECT 0x00200000
#define INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP 0x00008000
#define INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS 0x00004000
#define INTERNET_FLAG_PRAGMA_NOCACHE 0x00000100
#define INTERNET_FLAG_NO_UI 0x00000200

#define HTTP_ADDREQ_FLAG_ADD_IF_NEW 0x10000000
#define HTTP_ADDREQ_FLAG_ADD 0x20000000
#define HTTP_ADDREQ_FLAG_REPLACE 0x80000000

#define HTTP_QUERY_CONTENT_TYPE 1
#define HTTP_QUERY_CONTENT_LENGTH 5
#define HTTP_QUERY_DATE 9
#define HTTP_QUERY_LAST_MODIFIED 11
#define HTTP_QUERY_VERSION 18
#define HTTP_QUERY_STATUS_CODE 19
#define HTTP_QUERY_STATUS_TEXT 20
#define HTTP_QUERY_RAW_HEADERS 21
#define HTTP_QUERY_RAW_HEADERS_CRLF 22
#define HTTP_QUERY_LOCATION 33
#define HTTP_QUERY_SERVER 37
#define HTTP_QUERY_CUSTOM 65535
#define HTTP_QUERY_FLAG_REQUEST_HEADERS 0x80000000
#define HTTP_QUERY_FLAG_NUMBER 0x20000000

#define ICU_ESCAPE 0x80000000
#define ICU_NO_ENCODE 0x20000000
#define ICU_DECODE 0x10000000
#define ICU_NO_META 0x08000000
#define ICU_ENCODE_SPACES_ONLY 0x04000000
#define ICU_BROWSER_MODE 0x02000000
#define ICU_ENCODE_PERCENT 0x00001000

#define INTERNET_ERROR_BASE 12000
#define ERROR_INTERNET_TIMEOUT 12002
#define ERROR_INTERNET_INTERNAL_ERROR 12004
#define ERROR_INTERNET_INVALID_URL 12005
#define ERROR_INTERNET_UNRECOGNIZED_SCHEME 12006
#define ERROR_INTERNET_NAME_NOT_RESOLVED 12007
#define ERROR_INTERNET_INCORRECT_HANDLE_TYPE 12018
#define ERROR_INTERNET_INCORRECT_HANDLE_STATE 12019
#define ERROR_INTERNET_CANNOT_CONNECT 12029
#define ERROR_INTERNET_CONNECTION_ABORTED 12030
#define ERROR_INTERNET_SEC_CERT_DATE_INVALID 12037
#define ERROR_INTERNET_SEC_CERT_CN_INVALID 12038
#define ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR 12040
#define ERROR_INTERNET_INVALID_CA 12045
#define ERROR_HTTP_HEADER_NOT_FOUND 12150
#define ERROR_HTTP_INVALID_SERVER_RESPONSE 12152
#define ERROR_HTTP_INVALID_HEADER 12153
#define ERROR_HTTP_HEADER_ALREADY_EXISTS 12155
#define ERROR_HTTP_REDIRECT_FAILED 12156

typedef enum {
    INTERNET_SCHEME_UNKNOWN = -1,
    INTERNET_SCHEME_DEFAULT = 0,
    INTERNET_SCHEME_FTP = 1,
    INTERNET_SCHEME_GOPHER = 2,
    INTERNET_SCHEME_HTTP = 3,
    INTERNET_SCHEME_HTTPS = 4,
    INTERNET_SCHEME_FILE = 5,
    INTERNET_SCHEME_NEWS = 6,
    INTERNET_SCHEME_MAILTO = 7,
} INTERNET_SCHEME;

/// A URL's parts: a null pointer with a nonzero length asks for a pointer into the URL; a
/// buffer with its size asks for a copy.
typedef struct
{
    DWORD dwStructSize;
    LPSTR lpszScheme;
    DWORD dwSchemeLength;
    INTERNET_SCHEME nScheme;
    LPSTR lpszHostName;
    DWORD dwHostNameLength;
    INTERNET_PORT nPort;
    LPSTR lpszUserName;
    DWORD dwUserNameLength;
    LPSTR lpszPassword;
    DWORD dwPasswordLength;
    LPSTR lpszUrlPath;
    DWORD dwUrlPathLength;
    LPSTR lpszExtraInfo; // the query and fragment, from "?" or "#"
    DWORD dwExtraInfoLength;
} URL_COMPONENTSA, *LPURL_COMPONENTSA;
typedef URL_COMPONENTSA URL_COMPONENTS;
typedef LPURL_COMPONENTSA LPURL_COMPONENTS;

extern "C" {
/// A session: the agent name sent with its requests and how they reach the network (the
/// desktop's proxy settings, none, or the proxy named "host:port").
WININET_EXPORT HINTERNET InternetOpenA(LPCSTR lpszAgent, DWORD dwAccessType, LPCSTR lpszProxy,
                                       LPCSTR lpszProxyBypass, DWORD dwFlags);
/// A connection to a host; nothing goes over the network before a request is sent. Port 0 is
/// the service's default. Only INTERNET_SERVICE_HTTP is offered.
WININET_EXPORT HINTERNET InternetConnectA(HINTERNET hInternet, LPCSTR lpszServerName,
                                          INTERNET_PORT nServerPort, LPCSTR lpszUserName,
                                          LPCSTR lpszPassword, DWORD dwService, DWORD dwFlags,
                                          DWORD_PTR dwContext);
/// A request: verb (default "GET"), object (the path on the host, "/" added in front where
/// missing), version (default "HTTP/1.1").
WININET_EXPORT HINTERNET HttpOpenRequestA(HINTERNET hConnect, LPCSTR lpszVerb,
                                          LPCSTR lpszObjectName, LPCSTR lpszVersion,
                                          LPCSTR lpszReferrer, LPCSTR* lplpszAcceptTypes,
                                          DWORD dwFlags, DWORD_PTR dwContext);
/// Adds "Name: value" lines (CR LF between them; dwHeadersLength -1 for a zero-terminated text).
WININET_EXPORT BOOL HttpAddRequestHeadersA(HINTERNET hRequest, LPCSTR lpszHeaders,
                                           DWORD dwHeadersLength, DWORD dwModifiers);
/// Sends the request with its body and receives the whole answer; FALSE with the error when the
/// host cannot be reached or answers no HTTP. An answer of any status is a success.
WININET_EXPORT BOOL HttpSendRequestA(HINTERNET hRequest, LPCSTR lpszHeaders, DWORD dwHeadersLength,
                                     LPVOID lpOptional, DWORD dwOptionalLength);
/// A header of the answer (or of the request) as text, or with HTTP_QUERY_FLAG_NUMBER as a
/// DWORD. Too small a buffer fails with ERROR_INSUFFICIENT_BUFFER and the size needed, its
/// terminating zero counted; success gives the length without it.
WININET_EXPORT BOOL HttpQueryInfoA(HINTERNET hRequest, DWORD dwInfoLevel, LPVOID lpBuffer,
                                   LPDWORD lpdwBufferLength, LPDWORD lpdwIndex);
/// The bytes of the answer not yet read.
WININET_EXPORT BOOL InternetQueryDataAvailable(HINTERNET hFile, LPDWORD lpdwNumberOfBytesAvailable,
                                               DWORD dwFlags, DWORD_PTR dwContext);
/// Reads on in the answer; 0 bytes read with TRUE at its end.
WININET_EXPORT BOOL InternetReadFile(HINTERNET hFile, LPVOID lpBuffer, DWORD dwNumberOfBytesToRead,
                                     LPDWORD lpdwNumberOfBytesRead);
WININET_EXPORT BOOL InternetCloseHandle(HINTERNET hInternet);
/// Escapes unsafe characters (blanks, controls, bytes past ASCII, "<>\"{}|\\^`") and removes
/// "." and ".." segments, as the flags allow; a name without a scheme is a relative URL.
WININET_EXPORT BOOL InternetCanonicalizeUrlA(LPCSTR lpszUrl, LPSTR lpszBuffer,
                                             LPDWORD lpdwBufferLength, DWORD dwFlags);
WININET_EXPORT BOOL InternetCrackUrlA(LPCSTR lpszUrl, DWORD dwUrlLength, DWORD dwFlags,
                                      LPURL_COMPONENTSA lpUrlComponents);
}

inline HINTERNET InternetOpen(LPCSTR a, DWORD t, LPCSTR p, LPCSTR b, DWORD f)
{
    return InternetOpenA(a, t, p, b, f);
}
inline HINTERNET InternetConnect(HINTERNET h, LPCSTR s, INTERNET_PORT p, LPCSTR u, LPCSTR w,
                                 DWORD v, DWORD f, DWORD_PTR c)
{
    return InternetConnectA(h, s, p, u, w, v, f, c);
}
inline HINTERNET HttpOpenRequest(HINTERNET h, LPCSTR v, LPCSTR o, LPCSTR n, LPCSTR r, LPCSTR* a,
                                 DWORD f, DWORD_PTR c)
{
    return HttpOpenRequestA(h, v, o, n, r, a, f, c);
}
inline BOOL HttpAddRequestHeaders(HINTERNET h, LPCSTR s, DWORD n, DWORD m)
{
    return HttpAddRequestHeadersA(h, s, n, m);
}
inline BOOL HttpSendRequest(HINTERNET h, LPCSTR s, DWORD n, LPVOID o, DWORD l)
{
    return HttpSendRequestA(h, s, n, o, l);
}
inline BOOL HttpQueryInfo(HINTERNET h, DWORD i, LPVOID b, LPDWORD l, LPDWORD x)
{
    return HttpQueryInfoA(h, i, b, l, x);
}
inline BOOL InternetCanonicalizeUrl(LPCSTR u, LPSTR b, LPDWORD l, DWORD f)
{
    return InternetCanonicalizeUrlA(u, b, l, f);
}
inline BOOL InternetCrackUrl(LPCSTR u, DWORD n, DWORD f, LPURL_COMPONENTSA c)
{
    return InternetCrackUrlA(u, n, f, c);
}
