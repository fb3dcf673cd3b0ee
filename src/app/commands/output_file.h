// The files the commands write where their options name them, all through
// the one writer of platform/files.h: a regular file replaced whole, a
// device or a pipe written to, and "-" (or the file standard output is) the
// command's standard output, in its place among the rest.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "app/commands/command_line.h"
#include "platform/files.h"
#include "platform/render.h"

namespace lunovis::commands {

// An output written as it comes.  It is opened at once, so that a path that
// cannot be written is refused (RunError) before any work is done.
class OutputFile {
public:
    OutputFile(const CommandContext& context, const std::string& path);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    std::ostream& stream() { return *stream_; }
    // Puts the file in place; RunError naming it and why when it cannot be
    // written.
    void finish();

private:
    std::string path_;
    std::optional<platform::FileWriter> file_;  // none for standard output
    std::optional<std::ostream> fileStream_;
    std::ostream* stream_;
};

// The program as the files it writes name it: "Lunovis VERSION".
std::string softwareName();

// A whole output, and a PNG image.
void writeOutput(const CommandContext& context, const std::string& path, std::string_view bytes);
void writeImage(const CommandContext& context, const std::string& path, const platform::Image& image,
                const platform::PngMetadata& metadata = {});

}  // namespace lunovis::commands
