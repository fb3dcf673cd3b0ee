#include "app/commands/output_file.h"

#include "base/text_format.h"

namespace lunovis::commands {

OutputFile::OutputFile(const CommandContext& context, const std::string& path) : path_(path), stream_(&context.out) {
    if (platform::isStandardOutput(path)) return;
    file_.emplace(path, platform::WriteTarget::Output);
    if (!file_->result()) throw RunError{platform::writeFailureText(quotedValue(path), file_->result())};
    stream_ = &fileStream_.emplace(&*file_);
}

void OutputFile::finish() {
    if (!file_) return;  // standard output is checked as the program ends
    if (const platform::WriteResult written = file_->finish(); !written)
        throw RunError{platform::writeFailureText(quotedValue(path_), written)};
}

void writeOutput(const CommandContext& context, const std::string& path, std::string_view bytes) {
    OutputFile file(context, path);
    file.stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.finish();
}

std::string softwareName() { return "Lunovis " LUNOVIS_VERSION; }

void writeImage(const CommandContext& context, const std::string& path, const platform::Image& image,
                const platform::PngMetadata& metadata) {
    const auto bytes = platform::encodePng(image, metadata);
    if (!bytes)
        throw RunError{platform::writeFailureText(quotedValue(path), {platform::WriteError::Failed, "the image cannot be encoded"})};
    writeOutput(context, path, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

}  // namespace lunovis::commands
