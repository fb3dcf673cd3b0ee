#include "products/web/server.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <mutex>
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

class HttpServer final : public WebServer {
public:
    HttpServer(Api& api, ServerSettings settings, std::ostream& log);

    bool bind(std::string& error) override;
    int port() const override { return port_; }
    void serve() override { server_.listen_after_bind(); }
    void stop() override { server_.stop(); }

private:
    void log(const std::string& line);

    Api& api_;
    ServerSettings settings_;
    std::ostream& log_;
    std::mutex logMutex_;
    httplib::Server server_;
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
    s.set_mount_point("/", settings_.webDirectory.string());
    s.set_file_request_handler([](const httplib::Request&, httplib::Response& res) {
        res.set_header("Cache-Control", "no-cache");
    });

    s.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        requestStart = Clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    s.Get(R"(/api/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        Query query(req.params.begin(), req.params.end());
        const ApiResponse answer = api_.handle(req.path, query);
        res.status = answer.status;
        res.set_content(answer.body, answer.contentType.c_str());
        res.set_header("Cache-Control", "no-store");
    });
    s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty())
            res.set_content(errorJson(res.status == 404 ? "no such page" : "request refused (HTTP " + std::to_string(res.status) + ")"),
                            "application/json");
    });
    s.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content(errorJson("the server failed on this request"), "application/json");
    });
    s.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        std::string line = isoUniversalNow() + " " + req.remote_addr + " " + (req.method.empty() ? "-" : req.method) + " " +
                           loggedTarget(req) + " " + std::to_string(res.status) + " " + std::to_string(res.body.size());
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
