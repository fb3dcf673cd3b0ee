#include "platform/printer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files.h"
#include "support/rig.h"

namespace lunovis::platform {
namespace {

using test::ScratchDirectory;

std::string contents(const std::filesystem::path& path) {
    const auto bytes = readWholeFile(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<missing>");
}

// Every byte value, control codes and 26 included.
std::string allBytes() {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}

TEST(Printer, StatusByte) {
    ScratchDirectory dir;
    std::filesystem::create_directory("folder");
    struct Case {
        const char* target;
        std::uint8_t status;
    };
    const Case cases[] = {
        {"", printerStatus::TimeOut | printerStatus::IoError},  // nothing attached
        {"|", printerStatus::TimeOut | printerStatus::IoError},  // no command
        {"out.prn", printerStatus::Ready},
        {"|cat >/dev/null", printerStatus::Ready},
        {"missing/out.prn", printerStatus::IoError},
        {"folder", printerStatus::IoError},
    };
    for (const auto& c : cases) EXPECT_EQ(Printer(c.target).status(), c.status) << c.target;
    EXPECT_EQ(printerStatus::Ready, 0x90);
}

TEST(Printer, FileJobsAppendEveryByteUnchanged) {
    ScratchDirectory dir;
    std::ofstream("lpt.prn") << "earlier";
    const Printer printer("lpt.prn");
    {
        Printer::Job job(printer);
        job.send(allBytes());
        job.send("\r\n");
    }
    {
        Printer::Job job(printer);
        job.send("second");
    }
    EXPECT_EQ(contents("lpt.prn"), "earlier" + allBytes() + "\r\nsecond");
}

TEST(Printer, CommandJobPipesTheBytes) {
    ScratchDirectory dir;
    const Printer printer("|cat > out.bin");
    for (int job = 0; job < 2; ++job) {
        Printer::Job one(printer);
        one.send(allBytes());
    }
    // One command per job: the second run of the command replaced the file.
    EXPECT_EQ(contents("out.bin"), allBytes());
}

TEST(Printer, FailuresAreToldAndTheProgramGoesOn) {
    ScratchDirectory dir;
    std::filesystem::create_directory("folder");
    const std::string block(1 << 20, 'x');  // far more than a pipe holds
    struct Case {
        const char* target;
        PrintOutcome outcome;
    };
    const Case cases[] = {
        {"", PrintOutcome::Failed},
        {"folder", PrintOutcome::Failed},
        {"missing/out.prn", PrintOutcome::Failed},
        {"/dev/full", PrintOutcome::Failed},
        {"|exit 3", PrintOutcome::Failed},
        {"|false", PrintOutcome::Failed},
        {"|no-such-command-here", PrintOutcome::Failed},
        {"|cat >/dev/null", PrintOutcome::Taken},
        {"out.prn", PrintOutcome::Taken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        Printer::Job job{Printer(c.target)};
        job.send(block);
        job.send(block);
        EXPECT_EQ(job.finish(), c.outcome);
        EXPECT_EQ(job.finish(), c.outcome);  // once handed over, the job is done
    }
    EXPECT_FALSE(std::filesystem::exists("missing"));
    EXPECT_EQ(std::filesystem::file_size("out.prn"), 2 * block.size());
}

// A command that does not read, or takes long to end, holds the program up
// no longer than the bound (Printer::handOverMilliseconds).
TEST(Printer, ASlowCommandIsWaitedForOnlyShortly) {
    ScratchDirectory dir;
    struct Case {
        const char* target;
        std::size_t bytes;
        PrintOutcome outcome;
    };
    const Case cases[] = {
        {"|sleep 5", 100, PrintOutcome::Busy},            // the bytes fit in the pipe: it may print yet
        {"|sleep 5", 1 << 20, PrintOutcome::Failed},      // it never took them
        {"|cat >/dev/null; sleep 5", 1 << 20, PrintOutcome::Busy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        Printer::Job job{Printer(c.target)};
        job.send(std::string(c.bytes, 'x'));
        // Busy, not Taken: the job did not wait for the command's end.
        EXPECT_EQ(job.finish(), c.outcome);
    }
}

}  // namespace
}  // namespace lunovis::platform
