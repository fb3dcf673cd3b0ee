// The parallel printer port: a raw byte channel and its status byte.  The
// port leads to a device or file that the bytes are appended to, or, for a
// target written "|command", to a command that each print job is piped into.
// A job never holds the program up for long, and says when it failed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lunovis::platform {

// The bits of the printer status byte.
namespace printerStatus {
inline constexpr std::uint8_t TimeOut = 0x01;
inline constexpr std::uint8_t IoError = 0x08;
inline constexpr std::uint8_t Selected = 0x10;
inline constexpr std::uint8_t PaperOut = 0x20;
inline constexpr std::uint8_t Acknowledge = 0x40;
inline constexpr std::uint8_t NotBusy = 0x80;
inline constexpr std::uint8_t Ready = NotBusy | Selected;  // 90h
}  // namespace printerStatus

// What became of a print job.
enum class PrintOutcome {
    Taken,   // every byte reached the device or file, or the command read them and ended well
    Busy,    // the command has not ended within the bound; it is left to finish on its own
    Failed,  // nothing attached, a write failed, or the command failed or did not read the bytes
};

class Printer {
public:
    // An empty target is a port with nothing attached.
    explicit Printer(std::string target = {}) : target_(std::move(target)) {}

    // Ready when a command is configured, or when the device or file can be
    // opened for appending; IoError when it cannot; TimeOut | IoError when
    // nothing is attached.
    std::uint8_t status() const;

    // How long a job may take to hand its bytes over before the program goes
    // on without waiting for it: the screen is frozen no longer than this.
    static constexpr int handOverMilliseconds = 1500;

    // One print job: the bytes sent are gathered, and handed over when the
    // job finishes (a file is appended to, a command is started for the job
    // and its input closed after the last byte).
    class Job {
    public:
        explicit Job(const Printer& printer) : target_(printer.target_), ready_(printer.status() == printerStatus::Ready) {}
        ~Job() { finish(); }
        Job(const Job&) = delete;
        Job& operator=(const Job&) = delete;

        void send(std::string_view bytes) { bytes_ += bytes; }
        // Hands the bytes over within handOverMilliseconds; the outcome of
        // the first call (later ones send nothing).
        PrintOutcome finish();

    private:
        std::string target_;
        bool ready_;
        std::string bytes_;
        std::optional<PrintOutcome> outcome_;
    };

private:
    bool isCommand() const { return !target_.empty() && target_.front() == '|'; }

    std::string target_;
};

}  // namespace lunovis::platform
