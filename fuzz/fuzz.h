// The fuzz targets of the readers of outside data.  Each target is one
// function fed arbitrary bytes, defined with LUNOVIS_FUZZ_TARGET(name) in a
// file of its own, fuzz/<name>_fuzz.cpp, with its seed corpus in
// fuzz/corpus/<name>/ and past findings in fuzz/findings/<name>/.
//
// Built two ways: with LUNOVIS_FUZZ_MAIN as a libFuzzer program of its own,
// and into the test suite, which feeds every target its seed corpus and its
// findings (tests/reliability/fuzz_inputs_test.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <vector>


namespace lunovis::fuzz {

using Input = std::span<const std::uint8_t>;
using TargetFunction = void (*)(Input);

struct Target {
    std::string_view name;
    TargetFunction run;
};

// Every target compiled into this program, in no particular order.
inline std::vector<Target>& targets() {
    static std::vector<Target> all;
    return all;
}

inline bool addTarget(std::string_view name, TargetFunction run) {
    targets().push_back({name, run});
    return true;
}

// A broken promise of the code under test: reported like a sanitizer
// finding, so that the fuzzer keeps the input.
[[noreturn]] inline void fail(std::string_view what) {
    std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

inline void check(bool holds, std::string_view what) {
    if (!holds) fail(what);
}

// A directory of this process for the files of the program, made on first
// use and removed at exit; a target works in it so that the program finds
// its files by their own names.
class WorkDirectory {
public:
    static const std::filesystem::path& path() {
        static const WorkDirectory directory;
        return directory.path_;
    }

private:
    WorkDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lunovis-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) fail("cannot make a work directory");
        path_ = pattern;
    }
    ~WorkDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::filesystem::path path_;
};

// The work directory is the working directory, emptied, while this lives;
// then the previous one is again.
class InWorkDirectory {
public:
    InWorkDirectory() : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(WorkDirectory::path());
        for (const auto& entry : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(entry.path());
    }
    ~InWorkDirectory() { std::filesystem::current_path(previous_); }
    InWorkDirectory(const InWorkDirectory&) = delete;
    InWorkDirectory& operator=(const InWorkDirectory&) = delete;

private:
    std::filesystem::path previous_;
};

inline void writeFile(const std::filesystem::path& path, Input bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::string_view asText(Input bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

}  // namespace lunovis::fuzz

#ifdef LUNOVIS_FUZZ_MAIN
#define LUNOVIS_FUZZ_TARGET(name)                                                              \
    static void fuzzOne(lunovis::fuzz::Input input);                                           \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {        \
        fuzzOne(lunovis::fuzz::Input(data, size));                                             \
        return 0;                                                                              \
    }                                                                                          \
    static void fuzzOne(lunovis::fuzz::Input input)
#else
#define LUNOVIS_FUZZ_TARGET(name)                                                              \
    static void fuzzOne(lunovis::fuzz::Input input);                                           \
    [[maybe_unused]] static const bool fuzzTargetAdded = lunovis::fuzz::addTarget(#name, fuzzOne); \
    static void fuzzOne(lunovis::fuzz::Input input)
#endif
