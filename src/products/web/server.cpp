#include "products/web/server.h"

#include <httplib.h>
#include <malloc.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "products/iso_time.h"
#include "products/web/gzip.h"

namespace lunovis::web {

namespace {

using Clock = std::chrono::steady_clock;

// When the request this thread serves arrived (set before routing).
thread_local std::optional<Clock::time_point> requestStart;

// Threads enough that hundreds of silent connections, each holding one for
// at most the header time, leave others to serve the rest; the heavy work
// has its own pool.
unsigned threadsFor(unsigned asked) {
    return asked ? asked : std::max(512u, 16 * std::max(1u, std::thread::hardware_concurrency()));
}

// A request's line and headers must arrive within this time (or the
// settings' timeout when shorter).
constexpr int headerSeconds = 2;
constexpr int listenBacklog = 512;             // connections the kernel holds before they are taken
constexpr std::size_t requestsPerConnection = 100;
constexpr std::size_t headerMaxBytes = 64 * 1024;  // the request line and headers together
constexpr std::size_t payloadMaxBytes = 64 * 1024;
constexpr std::size_t pageFilesBytes = 16u << 20;  // the page's files kept, plain and gzipped
// The connection being taken is one more than the server holds: it is
// answered 503 at once, on the accepting thread.
thread_local bool refusing = false;

// The pool of the connections' threads, holding at most limit connections
// open (served or waiting for a thread); one more is refused.
class ConnectionPool final : public httplib::TaskQueue {
public:
    ConnectionPool(unsigned threads, std::size_t limit) : limit_(limit), pool_(threads) {}
    // Called by the accepting thread alone, so open_ rises nowhere else.
    void enqueue(std::function<void()> fn) override {
        if (open_ >= limit_) {
            refusing = true;
            fn();
            refusing = false;
            return;
        }
        ++open_;
        pool_.enqueue([this, fn = std::move(fn)] {
            fn();
            --open_;
        });
    }
    void shutdown() override { pool_.shutdown(); }

private:
    std::size_t limit_;
    std::atomic<std::size_t> open_ = 0;
    httplib::ThreadPool pool_;
};

// A client connection as the HTTP library reads and writes it, with its own
// buffer so that pipelined requests are each answered in order, and a
// deadline for each request: a client that sends its header slowly (a byte
// at a time) is dropped once the header time is out, not at each byte.
class Connection final : public httplib::Stream {
public:
    Connection(int socket, std::chrono::milliseconds writeTimeout) : socket_(socket), writeTimeout_(writeTimeout) {}

    // Waits for the next request for at most idle; false when none came.
    bool awaitRequest(std::chrono::milliseconds idle) {
        if (begin_ < end_) return true;
        return ready(POLLIN, idle);
    }
    // The next request must arrive whole within time and budget bytes.
    void startRequest(std::chrono::milliseconds time, std::size_t budget) {
        deadline_ = Clock::now() + time;
        budget_ = budget;
    }

    bool is_readable() const override { return begin_ < end_ || ready(POLLIN, left()); }
    bool is_writable() const override { return ready(POLLOUT, writeTimeout_); }
    ssize_t read(char* ptr, std::size_t size) override {
        if (begin_ == end_) {
            if (budget_ == 0 || !ready(POLLIN, left())) return -1;
            const ssize_t n = recv(socket_, buffer_, std::min(sizeof buffer_, budget_), 0);
            if (n <= 0) return n;
            budget_ -= static_cast<std::size_t>(n);
            begin_ = 0;
            end_ = static_cast<std::size_t>(n);
        }
        const std::size_t n = std::min(size, end_ - begin_);
        std::memcpy(ptr, buffer_ + begin_, n);
        begin_ += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* ptr, std::size_t size) override {
        if (!is_writable()) return -1;
        return send(socket_, ptr, size, MSG_NOSIGNAL);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override { address(getpeername, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { address(getsockname, ip, port); }
    int socket() const override { return socket_; }

private:
    std::chrono::milliseconds left() const {
        return std::max(std::chrono::milliseconds(0),
                        std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()));
    }
    bool ready(short events, std::chrono::milliseconds wait) const {
        pollfd fd{socket_, events, 0};
        int n;
        while ((n = poll(&fd, 1, static_cast<int>(wait.count()))) < 0 && errno == EINTR) {}
        return n > 0 && (fd.revents & (events | POLLHUP | POLLERR));
    }
    template <typename Name>
    void address(Name name, std::string& ip, int& port) const {
        sockaddr_storage where{};
        socklen_t length = sizeof where;
        char host[INET6_ADDRSTRLEN] = "";
        port = 0;
        if (name(socket_, reinterpret_cast<sockaddr*>(&where), &length) == 0) {
            if (where.ss_family == AF_INET) {
                const auto& v4 = reinterpret_cast<const sockaddr_in&>(where);
                inet_ntop(AF_INET, &v4.sin_addr, host, sizeof host);
                port = ntohs(v4.sin_port);
            } else if (where.ss_family == AF_INET6) {
                const auto& v6 = reinterpret_cast<const sockaddr_in6&>(where);
                inet_ntop(AF_INET6, &v6.sin6_addr, host, sizeof host);
                port = ntohs(v6.sin6_port);
            }
        }
        ip = host;
    }

    int socket_;
    std::chrono::milliseconds writeTimeout_;
    Clock::time_point deadline_;
    std::size_t budget_ = 0;
    char buffer_[4096];
    std::size_t begin_ = 0, end_ = 0;
};

// A GET or HEAD that says it carries a body: the body is not read, so the
// request is refused and its connection closed after the answer (the body
// is never taken for a request of its own).
bool carriesBody(const httplib::Request& req) {
    return (req.method == "GET" || req.method == "HEAD") &&
           (req.has_header("Transfer-Encoding") || (req.has_header("Content-Length") && req.get_header_value("Content-Length") != "0"));
}

// The HTTP library with the connections served by Connection: a request
// (its header and any body) within the header time, at most
// requestsPerConnection requests on one connection, each connection idle
// for at most the keep-alive time, and a connection one too many answered
// 503 at once.
class Listener final : public httplib::Server {
public:
    Listener(std::chrono::milliseconds headerTime, std::chrono::milliseconds idleTime, std::chrono::milliseconds writeTime)
        : headerTime_(headerTime), idleTime_(idleTime), writeTime_(writeTime) {}

    // A backlog longer than the library's own.
    void listenDeeper() { ::listen(svr_sock_, listenBacklog); }

private:
    bool process_and_close_socket(int socket) override {
        const int on = 1;
        setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        Connection connection(socket, writeTime_);
        bool served = true;
        if (refusing) {
            static constexpr char busy[] =
                "HTTP/1.1 503 Service Unavailable\r\nRetry-After: 1\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            connection.write(busy, sizeof busy - 1);
            served = false;
        }
        for (std::size_t left = requestsPerConnection; served && left > 0; --left) {
            if (!connection.awaitRequest(left == requestsPerConnection ? headerTime_ : idleTime_)) break;
            connection.startRequest(headerTime_, headerMaxBytes + payloadMaxBytes);
            bool closed = false, bodied = false;
            served = process_request(connection, left == 1, closed,
                                     [&](httplib::Request& req) {
                                         if (!carriesBody(req)) return;
                                         bodied = true;
                                         req.headers.erase("Connection");
                                         req.set_header("Connection", "close");
                                     }) &&
                     !closed && !bodied;
        }
        shutdown(socket, SHUT_RDWR);
        close(socket);
        return served;
    }

    std::chrono::milliseconds headerTime_, idleTime_, writeTime_;
};

// A request's target for the log: at most 200 characters, controls shown
// as '?'.
std::string loggedTarget(const httplib::Request& req) {
    std::string target = req.target.empty() ? req.path : req.target;
    if (target.size() > 200) target = target.substr(0, 200) + "...";
    // A line break in the target would split the log line. The cast keeps bytes from 0x80 up out
    // of the test where char is signed.
    std::replace_if(target.begin(), target.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, '?');
    return target;
}

// The path holds a NUL or a backslash (plain or encoded) or an encoded
// slash: a name no file of the page has.
bool hasForbiddenPath(const httplib::Request& req) {
    std::string raw = req.target.substr(0, req.target.find('?'));
    std::transform(raw.begin(), raw.end(), raw.begin(), [](unsigned char c) { return std::tolower(c); });
    return req.path.find('\0') != std::string::npos || req.path.find('\\') != std::string::npos ||
           raw.find("%2f") != std::string::npos;
}

// The type of a page's file by its extension; text in UTF-8.
std::string contentTypeOf(const std::filesystem::path& file) {
    static const std::pair<std::string_view, std::string_view> types[] = {
        {".html", "text/html; charset=utf-8"},     {".js", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},       {".json", "application/json; charset=utf-8"},
        {".svg", "image/svg+xml; charset=utf-8"},  {".txt", "text/plain; charset=utf-8"},
        {".png", "image/png"},                     {".ico", "image/x-icon"},
    };
    const std::string extension = file.extension().string();
    for (const auto& [ending, type] : types)
        if (extension == ending) return std::string(type);
    return "application/octet-stream";
}

// JSON in UTF-8, as the API writes it.
const std::string jsonType = "application/json; charset=utf-8";

// The answer's type for the HTTP header: JSON's with its charset.
std::string headerType(const std::string& type) { return type == "application/json" ? jsonType : type; }

// The items of a header's comma-separated list, spaces around them cut.
std::vector<std::string> listItems(const std::string& value) {
    std::vector<std::string> items;
    std::istringstream in(value);
    for (std::string item; std::getline(in, item, ',');) {
        const std::size_t first = item.find_first_not_of(" \t"), last = item.find_last_not_of(" \t");
        if (first != std::string::npos) items.push_back(item.substr(first, last - first + 1));
    }
    return items;
}

// Accept-Encoding names gzip (or *) with a weight above 0.
bool acceptsGzip(const httplib::Request& req) {
    for (std::string item : listItems(req.get_header_value("Accept-Encoding"))) {
        std::transform(item.begin(), item.end(), item.begin(), [](unsigned char c) { return std::tolower(c); });
        item.erase(std::remove(item.begin(), item.end(), ' '), item.end());
        const std::size_t semicolon = item.find(';');
        const std::string name = item.substr(0, semicolon);
        const bool refused = semicolon != std::string::npos && item.compare(semicolon, 3, ";q=") == 0 &&
                             std::strtod(item.c_str() + semicolon + 3, nullptr) == 0;
        if ((name == "gzip" || name == "*") && !refused) return true;
    }
    return false;
}

// If-None-Match names the tag (weakly or not) or is *: the client holds the answer.
bool holds(const httplib::Request& req, const std::string& tag) {
    for (std::string item : listItems(req.get_header_value("If-None-Match"))) {
        if (item.starts_with("W/")) item.erase(0, 2);
        if (item == tag || item == "*") return true;
    }
    return false;
}

// Sends the answer: its gzipped body when it has one and the client takes
// gzip; named by its tag when it has one (the gzipped form by a tag of its
// own), and then 304 without a body to a client holding it.
void sendAnswer(const httplib::Request& req, httplib::Response& res, ApiResponse answer, const std::string& type) {
    const bool gzip = !answer.gzipBody.empty() && acceptsGzip(req);
    res.set_header("Accept-Ranges", "none");
    if (compressible(type)) res.set_header("Vary", "Accept-Encoding");
    if (std::string& tag = answer.etag; !tag.empty()) {
        if (gzip) tag.insert(tag.size() - 1, "-gzip");
        res.set_header("ETag", tag);
        if (holds(req, tag)) {
            res.status = 304;
            return;
        }
    }
    std::string& body = gzip ? answer.gzipBody : answer.body;
    if (gzip) res.set_header("Content-Encoding", "gzip");
    if (body.empty()) {
        res.set_content(body, type);
        return;
    }
    // From a provider, which the library sends as it is, compressing nothing.
    const auto shared = std::make_shared<const std::string>(std::move(body));
    res.set_content_provider(shared->size(), type, [shared](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        return sink.write(shared->data() + offset, length);
    });
}

// The tag of a page's file: its size and time of change.
std::string fileTag(const std::filesystem::path& file) {
    char tag[64];
    std::snprintf(tag, sizeof tag, "\"%jx-%jx\"", static_cast<std::uintmax_t>(std::filesystem::file_size(file)),
                  static_cast<std::uintmax_t>(std::filesystem::last_write_time(file).time_since_epoch().count()));
    return tag;
}

class HttpServer final : public WebServer {
public:
    HttpServer(Api& api, ServerSettings settings, std::ostream& log);

    bool bind(std::string& error) override;
    int port() const override { return port_; }
    void serve() override { server_.listen_after_bind(); }
    void stop() override { server_.stop(); }

private:
    void log(const std::string& line);
    // The page's file of the path, its links resolved, if it lies in the
    // page folder.
    std::optional<std::filesystem::path> pageFile(const std::string& path) const;

    Api& api_;
    ServerSettings settings_;
    std::ostream& log_;
    std::mutex logMutex_;
    Listener server_;
    ResponseCache pageFiles_{pageFilesBytes};  // the page's files by path and tag
    std::filesystem::path root_;  // the page folder, its links resolved
    int port_ = 0;
};

HttpServer::HttpServer(Api& api, ServerSettings settings, std::ostream& log)
    : api_(api),
      settings_(std::move(settings)),
      log_(log),
      server_(std::chrono::seconds(std::min(settings_.timeoutSeconds, headerSeconds)), std::chrono::seconds(settings_.timeoutSeconds),
              std::chrono::seconds(settings_.timeoutSeconds)) {
    // Two heaps for all the threads: each thread's own would keep the
    // largest picture it rendered (tens of MB) for ever.
    mallopt(M_ARENA_MAX, 2);
    httplib::Server& s = server_;
    const unsigned threads = threadsFor(settings_.threads);
    s.new_task_queue = [threads, limit = settings_.connections] { return new ConnectionPool(threads, limit); };
    s.set_tcp_nodelay(true);
    s.set_payload_max_length(payloadMaxBytes);
    s.set_default_headers({{"X-Content-Type-Options", "nosniff"},
                           {"Content-Security-Policy", "default-src 'self'; img-src 'self' data:; frame-ancestors 'none'"},
                           {"Referrer-Policy", "no-referrer"}});
    std::error_code ignored;
    root_ = std::filesystem::weakly_canonical(std::filesystem::absolute(settings_.webDirectory, ignored), ignored);

    s.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        requestStart = Clock::now();
        // A Range is not served: the whole answer goes with 200 (the library
        // would otherwise cut the body of a 200 to the range asked).  The
        // request is the library's own, not const where it is kept.
        const_cast<httplib::Request&>(req).ranges.clear();
        if (hasForbiddenPath(req) || carriesBody(req)) {
            res.status = 400;
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    s.Get(R"(/api/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        Query query(req.params.begin(), req.params.end());
        ApiResponse answer = api_.handle(req.path, query);
        res.status = answer.status;
        // An answer of the request alone is kept a day by clients and proxies;
        // one of the clock's moment is not kept.
        res.set_header("Cache-Control", answer.etag.empty() ? "no-store" : "public, max-age=86400");
        const std::string type = headerType(answer.contentType);
        sendAnswer(req, res, std::move(answer), type);
    });
    s.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        const auto file = pageFile(req.path);
        if (!file) {
            res.status = 404;
            return;
        }
        // Each version of a file read and gzipped once, known by its tag.
        const std::string tag = fileTag(*file);
        const auto answer = pageFiles_.findOrCompute(file->string() + '\n' + tag, [&] {
            std::ifstream in(*file, std::ios::binary);
            if (!in.is_open()) return ApiResponse{404, "", ""};
            std::ostringstream body;
            body << in.rdbuf();
            return withGzip({200, contentTypeOf(*file), body.str(), tag});
        });
        if (answer->status != 200) {
            res.status = 404;
            return;
        }
        // Revalidated on each use: an edit of the page is seen at once.
        res.set_header("Cache-Control", "no-cache");
        sendAnswer(req, res, *answer, answer->contentType);
    });
    // Everything is read, nothing written: another method is refused.
    const auto readOnly = [](const httplib::Request&, httplib::Response& res) {
        res.status = 405;
        res.set_header("Allow", "GET, HEAD");
    };
    s.Post(R"(/.*)", readOnly);
    s.Put(R"(/.*)", readOnly);
    s.Patch(R"(/.*)", readOnly);
    s.Delete(R"(/.*)", readOnly);
    s.Options(R"(/.*)", readOnly);
    s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.status == 503) res.set_header("Retry-After", "1");
        // The code of a refusal of the HTTP layer: of its status.
        const std::string_view code = res.status == 404                                          ? errorCode::notFound
                                      : res.status == 503                                        ? errorCode::busy
                                      : res.status == 413 || res.status == 414 || res.status == 431 ? errorCode::tooBig
                                      : res.status >= 500                                        ? errorCode::internal
                                                                                                 : errorCode::badValue;
        if (!res.has_header("Content-Type"))  // no answer of its own
            res.set_content(errorJson(res.status == 404 ? "no such page" : "request refused (HTTP " + std::to_string(res.status) + ")",
                                      {}, code),
                            jsonType);
    });
    s.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content(errorJson("the server failed on this request", {}, errorCode::internal), jsonType);
    });
    s.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        std::string line = isoUniversalNow() + " " + req.remote_addr + " " + (req.method.empty() ? "-" : req.method) + " " +
                           loggedTarget(req) + " " + std::to_string(res.status) + " " +
                           (res.has_header("Content-Length") ? res.get_header_value("Content-Length")
                                                             : std::to_string(res.body.size()));
        if (requestStart) {
            const std::chrono::duration<double, std::milli> taken = Clock::now() - *requestStart;
            char ms[32];
            std::snprintf(ms, sizeof ms, " %.1fms", taken.count());
            line += ms;
            requestStart.reset();
        }
        this->log(line);
    });
}

bool HttpServer::bind(std::string& error) {
    if (!std::filesystem::is_regular_file(settings_.webDirectory / "index.html")) {
        error = "the page's files are not in " + settings_.webDirectory.string();
        return false;
    }
    if (settings_.port == 0) {
        port_ = server_.bind_to_any_port(settings_.address);
    } else if (server_.bind_to_port(settings_.address, settings_.port)) {
        port_ = settings_.port;
    }
    if (port_ <= 0) {
        error = "cannot listen on " + settings_.address + " port " + std::to_string(settings_.port);
        return false;
    }
    server_.listenDeeper();
    return true;
}

std::optional<std::filesystem::path> HttpServer::pageFile(const std::string& path) const {
    if (path.empty() || path.front() != '/') return std::nullopt;
    const std::string name = path.substr(1) + (path.back() == '/' ? "index.html" : "");
    std::error_code error;
    const std::filesystem::path file = std::filesystem::weakly_canonical(root_ / name, error);
    if (error || !std::filesystem::is_regular_file(file, error)) return std::nullopt;
    // Within the folder: the file's path begins with every part of the folder's.
    const auto [inRoot, inFile] = std::mismatch(root_.begin(), root_.end(), file.begin(), file.end());
    if (inRoot != root_.end()) return std::nullopt;
    return file;
}

void HttpServer::log(const std::string& line) {
    const std::lock_guard lock(logMutex_);
    log_ << line << std::endl;
}

}  // namespace

std::unique_ptr<WebServer> makeWebServer(Api& api, ServerSettings settings, std::ostream& log) {
    return std::make_unique<HttpServer>(api, std::move(settings), log);
}

}  // namespace lunovis::web

lunovis::web::WebServer* lunovisMakeWebServer(lunovis::web::Api& api, const lunovis::web::ServerSettings& settings,
                                              std::ostream& log) {
    return lunovis::web::makeWebServer(api, settings, log).release();
}
