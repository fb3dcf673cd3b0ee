// The deployment files of `lunovis serve` (tools/deploy): the systemd unit
// as systemd reads it, with its hardening, starting the program with
// options it takes; the proxies' sites sending to the address the unit
// serves on.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/rig.h"

namespace lunovis {
namespace {

const std::filesystem::path deployDirectory = std::filesystem::path(LUNOVIS_SOURCE_DIR) / "tools" / "deploy";

std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> found;
    for (std::string word; in >> word;) found.push_back(word);
    return found;
}

// The settings of a unit file by "Section.Key", each value given in order.
using UnitSettings = std::multimap<std::string, std::string>;

UnitSettings unitSettings(const std::string& text) {
    UnitSettings settings;
    std::istringstream in(text);
    std::string section;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
        } else if (const std::size_t equals = line.find('='); equals != std::string::npos) {
            settings.emplace(section + "." + line.substr(0, equals), line.substr(equals + 1));
        } else {
            ADD_FAILURE() << "not a setting: " << line;
        }
    }
    return settings;
}

std::string setting(const UnitSettings& settings, const std::string& key) {
    const auto found = settings.find(key);
    return found == settings.end() ? "" : found->second;
}

// The value following option among the words, "" when it is not there.
std::string optionValue(const std::vector<std::string>& words, const std::string& option) {
    for (std::size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i] == option) return words[i + 1];
    return "";
}

struct Command {
    int status = -1;
    std::string output;  // its standard output and error together
};

Command run(const std::string& command) {
    Command c;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return c;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) c.output.append(buffer, n);
    const int status = pclose(pipe);
    c.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return c;
}

int freePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    close(s);
    return ntohs(address.sin_port);
}

class ServeDeployment : public ::testing::Test {
protected:
    const UnitSettings unit = unitSettings(fileText(deployDirectory / "lunovis.service"));
    const std::vector<std::string> execStart = words(setting(unit, "Service.ExecStart"));
};

// The service runs as a user of its own, hardened, the installed program
// serving.
TEST_F(ServeDeployment, TheUnitIsHardenedAndRunsTheInstalledServer) {
    const std::string user = setting(unit, "Service.User");
    EXPECT_TRUE((!user.empty() && user != "root" && user != "0") || setting(unit, "Service.DynamicUser") == "yes") << user;
    const std::pair<std::string, std::string> hardening[] = {
        {"NoNewPrivileges", "yes"}, {"ProtectSystem", "strict"}, {"ProtectHome", "yes"},
        {"PrivateTmp", "yes"},      {"PrivateDevices", "yes"},   {"CapabilityBoundingSet", ""},
    };
    for (const auto& [key, value] : hardening) {
        EXPECT_TRUE(unit.contains("Service." + key)) << key;
        EXPECT_EQ(setting(unit, "Service." + key), value) << key;
    }
    ASSERT_GE(execStart.size(), 2u);
    EXPECT_TRUE(execStart[0].starts_with("/") && execStart[0].ends_with("/lunovis")) << execStart[0];
    EXPECT_EQ(execStart[1], "serve");
    EXPECT_FALSE(optionValue(execStart, "--bind").empty());
    EXPECT_GE(std::stol(setting(unit, "Service.LimitNOFILE")), 4096) << "room for the connections the server holds";
    const std::string doc = fileText(std::filesystem::path(LUNOVIS_SOURCE_DIR) / "docs" / "deploy.md");
    for (const std::string name : {"tools/deploy/lunovis.service", "tools/deploy/nginx.conf", "tools/deploy/Caddyfile"})
        EXPECT_NE(doc.find(name), std::string::npos) << "docs/deploy.md does not point to " << name;
}

// systemd reads the unit without a complaint (the program's path being
// this build's, as it would be the installed one's).
TEST_F(ServeDeployment, SystemdReadsTheUnitWithoutComplaint) {
    if (run("command -v systemd-analyze").status != 0) GTEST_SKIP() << "no systemd-analyze on this machine";
    test::ScratchDirectory scratch;
    std::string text = fileText(deployDirectory / "lunovis.service");
    const std::size_t program = text.find("ExecStart=" + execStart.at(0));
    ASSERT_NE(program, std::string::npos);
    text.replace(program + 10, execStart[0].size(), LUNOVIS_BINARY);
    std::ofstream(scratch.path() / "lunovis.service") << text;
    const Command verified = run("systemd-analyze verify " + (scratch.path() / "lunovis.service").string());
    EXPECT_EQ(verified.status, 0) << verified.output;
    EXPECT_EQ(verified.output, "");
}

// The program takes the options of ExecStart: started with them (on a free
// port in place of the unit's), it serves, and ends cleanly on SIGTERM.
TEST_F(ServeDeployment, TheProgramTakesTheUnitsOptions) {
    ASSERT_GE(execStart.size(), 2u);
    test::ScratchDirectory scratch;
    std::vector<std::string> arguments{LUNOVIS_BINARY};
    for (std::size_t i = 1; i < execStart.size(); ++i)
        arguments.push_back(i > 1 && execStart[i - 1] == "--port" ? std::to_string(freePort()) : execStart[i]);
    arguments.push_back("--data-dir=" + (std::filesystem::path(LUNOVIS_BINARY).parent_path() / "data").string());
    const std::filesystem::path said = scratch.path() / "err.txt";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int err = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, 2);
        std::vector<char*> argv;
        for (std::string& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    bool serving = false, ended = false;
    int status = 0;
    for (int i = 0; i < 100 && !serving && !ended; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        serving = fileText(said).find("http://") != std::string::npos;
        ended = waitpid(pid, &status, WNOHANG) == pid;
    }
    if (!ended) {
        kill(pid, SIGTERM);
        waitpid(pid, &status, 0);
    }
    EXPECT_TRUE(serving) << fileText(said);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << fileText(said);
}

// The address and port a proxy's site sends to: the unit's.
TEST_F(ServeDeployment, TheProxiesSendToTheUnitsAddress) {
    const std::string served = optionValue(execStart, "--bind") + ":" + optionValue(execStart, "--port");
    const struct {
        std::string file;
        std::vector<std::string> lines;  // each a line of the file, its spaces aside
    } sites[] = {
        {"nginx.conf",
         {"upstream lunovis {", "server " + served + ";", "proxy_pass http://lunovis;", "listen 443 ssl http2;",
          "limit_except GET { deny all; }"}},
        {"Caddyfile", {"reverse_proxy " + served}},
    };
    for (const auto& site : sites) {
        SCOPED_TRACE(site.file);
        const std::string text = fileText(deployDirectory / site.file);
        ASSERT_FALSE(text.empty());
        std::vector<std::string> lines;
        int depth = 0;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            line = line.substr(0, line.find('#'));
            const std::vector<std::string> parts = words(line);
            if (parts.empty()) continue;
            std::string joined;
            for (const std::string& part : parts) joined += (joined.empty() ? "" : " ") + part;
            lines.push_back(joined);
            for (const char c : joined) depth += c == '{' ? 1 : c == '}' ? -1 : 0;
            EXPECT_GE(depth, 0) << joined;
            // nginx: every directive ends its line with ';', '{' or '}'.
            if (site.file == "nginx.conf") {
                EXPECT_TRUE(joined.ends_with(";") || joined.ends_with("{") || joined.ends_with("}")) << joined;
            }
        }
        EXPECT_EQ(depth, 0) << "braces unbalanced";
        for (const std::string& wanted : site.lines)
            EXPECT_NE(std::find(lines.begin(), lines.end(), wanted), lines.end()) << wanted;
    }
}

}  // namespace
}  // namespace lunovis
