#include "cli/toolroute.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

// The folder of the tool's two programs from the folder of varno-tool, when
// they are not beside it.
#ifndef VARNO_HELPERS_FROM_BIN
#define VARNO_HELPERS_FROM_BIN "../libexec/varno-tool"
#endif

namespace varno {

namespace {

using Args = std::vector<std::string_view>;

enum class Kind { Unknown, Pictures, Text };

// The kind a --kind value names, as the tool's option reader takes it.
Kind kindNamed(std::string_view name) {
    if (name == "map" || name == "tsf" || name == "ssf") return Kind::Pictures;
    if (name == "gef" || name == "ino" || name == "prefabs") return Kind::Text;
    return Kind::Unknown;
}

// The kind a file's name tells: its extension, letter case aside, or the
// name prefabs.dat.
Kind kindOfName(std::string_view path) {
    const size_t cut = path.find_last_of("/\\");
    std::string name(cut == std::string_view::npos ? path : path.substr(cut + 1));
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (name == "prefabs.dat") return Kind::Text;
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return Kind::Unknown;
    return kindNamed(std::string_view(name).substr(dot + 1));
}

// A whole number, optionally signed, that fits an int.
bool readNumber(std::string_view text, int& value) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// The options of `args` read as the tool reads them: the command and its
// arguments into `rest`, --kind into `kind`; false for --help and for an
// option that the tool refuses (it then prints its usage or the fault).
bool readOptions(const Args& args, Args& rest, Kind& kind) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        if (a == "--help" || a == "-h") return false;
        if (a == "--no-objects" || a == "--strict" || a == "--sprites" || a == "--no-sprites" ||
            a == "--match-tiles" || a == "--flatten" || a == "--skip-unknown")
            continue;
        if (a == "--appdir" || a == "--entie-set" || a == "--zoom" || a == "--kind" ||
            a == "--tile-set" || a == "--sprite-set" || a == "--ino-set" || a == "--jobs" ||
            a == "--new-tile-set" || a == "--empty-tile" || a == "--layer" || a == "--entie-for" ||
            a == "--format") {
            if (i + 1 >= args.size()) return false;
            const std::string_view value = args[++i];
            if (a == "--kind") {
                kind = kindNamed(value);
                if (kind == Kind::Unknown) return false;
            } else if (a == "--format") {
                if (value != "text" && value != "github" && value != "junit") return false;
            } else if (a == "--jobs" || a == "--zoom") {
                int number = 0;
                if (!readNumber(value, number) || (a == "--jobs" && number < 1)) return false;
            }
            continue;
        }
        rest.push_back(a);
    }
    return true;
}

} // namespace

bool commandNeedsPictures(const Args& args) {
    Args rest;
    Kind kind = Kind::Unknown;
    if (!readOptions(args, rest, kind) || rest.empty()) return false;
    const std::string_view command = rest.front();
    if (command == "diff" || command == "merge" || command == "render" ||
        command == "make-sample" || command == "export" || command == "import")
        return true;
    // The files a command reads, when its arguments are right (else it
    // stops with its usage before reading anything); build reads JSON and
    // writes the kind of its output.
    Args read;
    if (command == "check")
        read.assign(rest.begin() + 1, rest.end());
    else if (command == "dump" && rest.size() == 2)
        read = {rest[1]};
    else if (command == "resave" && rest.size() == 3)
        read = {rest[1]};
    else if (command == "build" && rest.size() == 3)
        read = {rest[2]};
    for (const std::string_view path : read)
        if ((kind != Kind::Unknown ? kind : kindOfName(path)) == Kind::Pictures) return true;
    return false;
}

int execBeside(const char* name, char** argv, bool tunedHeap) {
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string program;
    if (n > 0) {
        const std::string dir =
            std::string(self, size_t(n)).substr(0, std::string(self, size_t(n)).rfind('/') + 1);
        program = dir + name;
        // Installed, varno-tool is on the path and the two programs it
        // starts are in their own folder of libexec (VARNO_HELPERS_FROM_BIN,
        // set by the build from the install folders), which the two find
        // each other in as beside.
        if (::access(program.c_str(), X_OK) != 0)
            program = dir + VARNO_HELPERS_FROM_BIN + "/" + name;
    }
    if (tunedHeap) {
        // Two glibc tunables (read before the program starts; unknown ones
        // are ignored; those the caller set come after and win):
        // - hugetlb=1 gives the main heap transparent huge pages. A check of
        //   many maps touches tens of megabytes of fresh heap, and on
        //   virtual machines a fresh 4 KB page costs its fault (measured:
        //   16 us, against well under 1 us a page in 2 MB pages).
        // - tcache_count: each thread keeps up to that many freed blocks of
        //   each small size for itself, instead of 7. A map's 30,000
        //   objects free tens of thousands of small blocks that the thread's
        //   next map asks for again; kept by the thread, they come back
        //   without the heap's lock, which the threads of a check otherwise
        //   fight over (measured on 2 cores: three times the processor time
        //   of one thread, and slower than one thread).
        std::string tunables = "glibc.malloc.hugetlb=1:glibc.malloc.tcache_count=65535";
        if (const char* given = std::getenv("GLIBC_TUNABLES"); given && *given)
            tunables += std::string(":") + given;
        ::setenv("GLIBC_TUNABLES", tunables.c_str(), 1);
    }
    if (!program.empty()) ::execv(program.c_str(), argv);
    std::fprintf(stderr, "varno-tool: cannot start %s: %s\n",
                 program.empty() ? name : program.c_str(), std::strerror(errno));
    return 1;
}

} // namespace varno
