#include "products/web/server.h"

#include <httplib.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "products/iso_time.h"

namespace lunovis::web {

namespace {

using Clock = std::chrono::steady_clock;

// When the request this thread serves arrived (set before routing).
thread_local std::optional<Clock::time_point> requestStart;

// Threads enough that the keep-alive connections of a few dozen clients do
// not wait for each other; the heavy work has its own pool.
unsigned threadsFor(unsigned asked) {
    return asked ? asked : std::max(64u, 4 * std::max(1u, std::thread::hardware_concurrency()));
}

// A request's target for the log: at most 200 characters, controls shown
// as '?'.
std::string loggedTarget(const httplib::Request& req) {
    std::string target = req.target.empty() ? req.path : req.target;
    if (target.size() > 200) target = target.substr(0, 200) + "...";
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

// Text a client may take gzipped (pictures are compressed already).
bool compresses(const std::string& type) {
    return type.starts_with("text/") || type.starts_with("application/json") || type.starts_with("application/geo+json") ||
           type.starts_with("image/svg+xml");
}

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

// The text in gzip's format, at zlib's fastest level: an answer is
// compressed each time it is sent (the coastline in 7 ms, to a third).
std::string gzipped(const std::string& text) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("zlib cannot start");
    std::string packed(deflateBound(&z, static_cast<uLong>(text.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(packed.data());
    z.avail_out = static_cast<uInt>(packed.size());
    const int done = deflate(&z, Z_FINISH);
    packed.resize(z.total_out);
    deflateEnd(&z);
    if (done != Z_STREAM_END) throw std::runtime_error("zlib cannot compress");
    return packed;
}

// Sends the body as the answer: gzipped when its type compresses and the
// client takes gzip; named by the tag when there is one (the gzipped form by
// a tag of its own), and then 304 without a body to a client holding it.
void sendAnswer(const httplib::Request& req, httplib::Response& res, std::string body, const std::string& type, std::string tag) {
    const bool gzip = compresses(type) && !body.empty() && acceptsGzip(req);
    res.set_header("Accept-Ranges", "none");
    if (compresses(type)) res.set_header("Vary", "Accept-Encoding");
    if (!tag.empty()) {
        if (gzip) tag.insert(tag.size() - 1, "-gzip");
        res.set_header("ETag", tag);
        if (holds(req, tag)) {
            res.status = 304;
            return;
        }
    }
    if (gzip) {
        body = gzipped(body);
        res.set_header("Content-Encoding", "gzip");
    }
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
    httplib::Server server_;
    std::filesystem::path root_;  // the page folder, its links resolved
    int port_ = 0;
};

HttpServer::HttpServer(Api& api, ServerSettings settings, std::ostream& log)
    : api_(api), settings_(std::move(settings)), log_(log) {
    httplib::Server& s = server_;
    const unsigned threads = threadsFor(settings_.threads);
    s.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    s.set_read_timeout(settings_.timeoutSeconds, 0);
    s.set_write_timeout(settings_.timeoutSeconds, 0);
    s.set_keep_alive_timeout(settings_.timeoutSeconds);
    s.set_payload_max_length(64 * 1024);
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
        if (hasForbiddenPath(req)) {
            res.status = 400;
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    s.Get(R"(/api/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        Query query(req.params.begin(), req.params.end());
        const ApiResponse answer = api_.handle(req.path, query);
        res.status = answer.status;
        // An answer of the request alone is kept a day by clients and proxies;
        // one of the clock's moment is not kept.
        res.set_header("Cache-Control", answer.etag.empty() ? "no-store" : "public, max-age=86400");
        sendAnswer(req, res, answer.body, headerType(answer.contentType), answer.etag);
    });
    s.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        const auto file = pageFile(req.path);
        std::ifstream in;
        if (file) in.open(*file, std::ios::binary);
        if (!in.is_open()) {
            res.status = 404;
            return;
        }
        // Revalidated on each use: an edit of the page is seen at once.
        res.set_header("Cache-Control", "no-cache");
        std::ostringstream body;
        body << in.rdbuf();
        sendAnswer(req, res, body.str(), contentTypeOf(*file), fileTag(*file));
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
        if (!res.has_header("Content-Type"))  // no answer of its own
            res.set_content(errorJson(res.status == 404 ? "no such page" : "request refused (HTTP " + std::to_string(res.status) + ")"),
                            jsonType);
    });
    s.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content(errorJson("the server failed on this request"), jsonType);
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
